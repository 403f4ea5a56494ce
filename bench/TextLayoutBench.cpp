#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "platform/Fonts.h"

// Laying out the longest texts a cage may hold (1,000 characters) in the text settings the
// screens use for names and ball texts: what one frame pays when such a screen is shown.
namespace {

QString LongText(int kind) {
    QString text;
    for (int i = 0; i < 1000; ++i) {
        if (kind == 0) {
            text += QChar(0x0300 + (i * 7) % 0x70);  // combining marks with nothing to combine with
        } else if (kind == 1) {
            text += i == 0 ? QChar(QLatin1Char('A')) : QChar(0x0301);  // all on one letter
        } else {
            text += QChar(QLatin1Char('a' + i % 26));
        }
    }
    return text;
}

const char* const kSettings[] = {
    // The title bar.
    "width: 330; font.family: \"Luckiest Guy\"; font.pixelSize: 26; elide: Text.ElideRight; "
    "fontSizeMode: Text.HorizontalFit; minimumPixelSize: 16",
    // The drawn ball's label.
    "width: 230; height: 230; font.family: \"Luckiest Guy\"; font.pixelSize: 72; "
    "wrapMode: Text.Wrap; fontSizeMode: Text.Fit; minimumPixelSize: 14; elide: Text.ElideRight",
    // A history row.
    "width: 300; font.pixelSize: 17; wrapMode: Text.Wrap; maximumLineCount: 2; "
    "elide: Text.ElideRight",
    // The import screen's title.
    "width: 370; font.pixelSize: 24; font.bold: true; wrapMode: Text.Wrap; maximumLineCount: 3; "
    "elide: Text.ElideRight",
};

void BM_LayOutALongText(benchmark::State& state) {
    static const bool fonts = (Fonts::Load(), true);
    (void)fonts;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nText { textFormat: Text.PlainText; ") +
                          kSettings[state.range(0)] + " }",
                      QUrl());
    std::unique_ptr<QObject> text(component.create());
    if (!text) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    const QString texts[] = {LongText(int(state.range(1))),
                             LongText(int(state.range(1))) + QLatin1Char('.')};
    int flip = 0;
    for (auto _ : state) {
        // A new text is laid out at once, as when a screen binds it.
        text->setProperty("text", texts[flip ^= 1]);
        benchmark::DoNotOptimize(text->property("contentHeight").toReal());
    }
}

}  // namespace

// Settings: 0 title, 1 ball label, 2 history row, 3 import title. Texts: 0 marks alone,
// 1 marks on one letter, 2 letters.
BENCHMARK(BM_LayOutALongText)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

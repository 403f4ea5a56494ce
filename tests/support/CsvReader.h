#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// A CSV reader written from the format's rules alone, for checking what the app writes: UTF-8
// text, records ending in CRLF, each field either plain (no comma, quote, CR or LF) or in
// double quotes, where "" stands for one quote and anything else, line breaks included, is
// taken as it is. Empty when the bytes break a rule.
std::optional<QList<QStringList>> ReadCsv(const QByteArray& bytes);

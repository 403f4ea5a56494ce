/*
 * Gathers the library version, precision, compiler and architecture into one line, so that the
 * strings of two builds can be compared.
 */
#include "platform/PhysicsBuild.h"

#include <LinearMath/btScalar.h>

#include <QSysInfo>

namespace {

// Clang is tested first because it defines __GNUC__ as well and would otherwise be reported as
// gcc.
QString Compiler() {
#if defined(__clang__)
    QString name = QStringLiteral("clang %1.%2.%3")
                       .arg(__clang_major__)
                       .arg(__clang_minor__)
                       .arg(__clang_patchlevel__);
#elif defined(__GNUC__)
    QString name =
        QStringLiteral("gcc %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
    QString name = QStringLiteral("unknown compiler");
#endif
    // Options that let the compiler reorder or fuse floating-point work change the results.
#if defined(__FAST_MATH__)
    name += QStringLiteral(" fast-math");
#endif
#if defined(__FMA__)
    name += QStringLiteral(" fma");
#endif
    return name;
}

}  // namespace

QString PhysicsBuild::Describe() {
    const int version = btGetVersion();
#if defined(BT_USE_DOUBLE_PRECISION)
    const QString precision = QStringLiteral("double");
#else
    const QString precision = QStringLiteral("single");
#endif
    // The version is one integer: 324 splits into 3 and 24, and 305 gives "3.05" because the minor
    // part is padded to two digits.
    return QStringLiteral("bullet %1.%2 %3; %4; %5")
        .arg(version / 100)
        .arg(version % 100, 2, 10, QLatin1Char('0'))
        .arg(precision, Compiler(), QSysInfo::buildCpuArchitecture());
}

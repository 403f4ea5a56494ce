#pragma once

#include <QString>
#include <Qt>

// The three vertical placements of a ball's text in the result view, and their stored words.
class ResultTextAlignment {
public:
    ResultTextAlignment() = delete;

    enum class Id : int { Top = 0, Middle = 1, Bottom = 2 };

    // "top", "middle" or "bottom"; a value outside the enumeration gives "middle".
    static QString AlignmentToString(Id id);
    // Exact, case-sensitive: only "top" and "bottom" are read, anything else is Middle.
    static Id StringToAlignment(const QString& text);
    // Always horizontally centred; a value outside the enumeration gives the middle.
    static Qt::Alignment AlignmentToTextAnchor(Id id);
};

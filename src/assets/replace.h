#pragma once

// The editor's own substring replacement, used to turn file names into display names.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmora {

// The error code of a failed Replace: "invalid procedure call or argument".
constexpr qint32 kReplaceInvalidArgument = 5;

// Replace(PsExpression, PsFind, PsReplaceWith, PlStart, PlCount, PlCompare): a new string.
// PlStart: 1-based position at which the search begins (characters before it are copied unchanged);
// PlCount: most replacements, -1 for all; PlCompare: -1 or 0 exact, 1 case-insensitive.
// Positions and lengths count UTF-16 code units, as QString does, so a character outside the
// Basic Multilingual Plane counts two.
//
// Failure (PlStart < 1, or a PlCompare other than -1, 0 and 1 once a search is needed) throws
// nothing: the result is the empty string and *PlError, when given, is set to
// kReplaceInvalidArgument; on success *PlError is set to 0.
QString Replace(const QString& PsExpression, const QString& PsFind, const QString& PsReplaceWith,
                qint32 PlStart, qint32 PlCount, qint32 PlCompare, qint32* PlError = nullptr);

// The same, with the failure as nullopt.
std::optional<QString> tryReplace(const QString& PsExpression, const QString& PsFind,
                                  const QString& PsReplaceWith, qint32 PlStart, qint32 PlCount,
                                  qint32 PlCompare);

// A display name: every occurrence of ext removed from name, that is
// Replace(name, ext, "", 1, -1, -1). stripExtension("a.bmp.bmp", ".bmp") is "a";
// "b.BMP" keeps its extension (the comparison is exact).
QString stripExtension(const QString& name, const QString& ext);

} // namespace velmora

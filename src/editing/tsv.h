#pragma once

// Cells as tab-separated text, the form spreadsheets put on the clipboard: cells separated by tabs,
// rows ended by CR LF, and a cell that holds a tab, a line break or a double quote written between
// double quotes with its quotes doubled.

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

using CellBlock = QList<QStringList>; // rows of cells

// The text of a block, every row ended by CR LF (as Excel writes it).
QString toTabSeparated(const CellBlock& block);

// The block of a tab-separated text from any program: rows ended by CR LF, LF or a lone CR, the last
// line end optional; a cell that starts with a double quote and closes it before the next tab or
// line end is unquoted (doubled quotes become one; tabs and line breaks inside are kept), any other
// cell is taken as it stands. Rows shorter than the longest are filled with empty cells, so the
// block is a rectangle. An empty text gives an empty block.
CellBlock fromTabSeparated(const QString& text);

// The block as an HTML table, the second form spreadsheets put on the clipboard: a program that
// reads it pastes the cells as cells, without its text import dialog.
QString toHtmlTable(const CellBlock& block);

// The block of the first HTML table in a text (what a spreadsheet or a web page puts on the
// clipboard when it offers no plain text): each <tr> a row, each <td> or <th> a cell, its text
// without the markup, <br> a line break, character references decoded, blanks as a browser shows
// them. Rows are filled to a rectangle; no table gives an empty block.
CellBlock fromHtmlTable(const QString& html);

} // namespace velmora

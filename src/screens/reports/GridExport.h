#pragma once
// Export of a result grid to the desktop's spreadsheet application: the whole grid,
// header row first and the rows in the order shown, goes to the clipboard as
// tab-separated text and into a new workbook file in a temporary folder, which is then
// opened for the operator.
#include <QString>
#include <functional>

namespace k7t {

class AppContext;
class ResultGrid;

// From this many rows on, an export shows its progress ("EXPORTING 100000 ROWS …").
constexpr int kProgressRows = 20000;

// True when the workbook was written and handed to the spreadsheet application;
// otherwise the operator has been told why.
bool exportGrid(AppContext& app, const ResultGrid& grid);

// Writes the grid into a new workbook file, telling `progress` (if any) the row it is at
// every thousand rows; an error text, empty on success.
QString writeWorkbook(const ResultGrid& grid, const QString& file, const std::function<void(int)>& progress = {});

} // namespace k7t

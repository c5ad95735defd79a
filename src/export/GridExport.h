#pragma once
// Export of a result grid to the desktop's spreadsheet application: the whole grid,
// header row first and the rows in the order shown, goes to the clipboard as
// tab-separated text and into a new workbook file in the export folder (the setting
// ExportFolder, else the operator's documents folder), which is then opened for the
// operator. A large export shows its progress and can be cancelled: a workbook is only
// ever there whole, never half written.
#include <QString>
#include <functional>

namespace k7t {

class AppContext;
class ResultGrid;
class Settings;

// From this many rows on, an export shows its progress ("EXPORTING 100000 ROWS …").
constexpr int kProgressRows = 20000;

// True when the workbook was written and handed to the spreadsheet application;
// otherwise the operator has been told why, or cancelled it. A listing still being
// read is read to its end first.
bool exportGrid(AppContext& app, ResultGrid& grid);

// The folder exports go to: ExportFolder, else the operator's documents folder.
QString exportFolder(const Settings& settings);

// Writes the grid into a new workbook `file`, telling `progress` (if any) the row it is
// at every thousand rows; when `progress` answers false the writing stops. The rows go
// into a partial file beside `file`, which becomes `file` only once whole; a failed or
// stopped writing leaves neither. An error text, empty on success; `stopped` (if any)
// tells whether `progress` stopped it.
QString writeWorkbook(const ResultGrid& grid, const QString& file, const std::function<bool(int)>& progress = {},
                      bool* stopped = nullptr);

} // namespace k7t

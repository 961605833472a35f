// The readout of the cursors and the measurements of the range between them (or
// of the visible range when they are not both placed): exact figures from the
// log's lines, read on a worker with progress and Cancel. Shown in engineering
// units, each value's tooltip as the log writes it; copied as text or saved as
// CSV or JSON in full.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "view/Cursors.h"
#include "view/JobThread.h"
#include "view/ReadoutMeasure.h"
#include "view/ReadoutText.h"
#include "view/ViewRange.h"
#include "logread/LiveColumns.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
struct TMeasuring;

class TCursorReadout : public QWidget {
  Q_OBJECT

 public:
  explicit TCursorReadout(QWidget* Parent = nullptr);
  ~TCursorReadout() override;

  // What there is to read: measures anew, after a short pause, when the range or a
  // cursor moved or the log grew (Overview is what is known of it; a live burst is
  // measured once it rests), showing the overview's approximate figures meanwhile.
  // An empty path shows nothing.
  void Show(const std::string& LogPath, const TEnvelopeSnapshot& Overview, const TCursors& Cursors,
            const TViewRange& Visible);
  // A reference burst measured beside the log, over the same range and at the
  // same cursors; an empty path: none.
  void SetReference(const std::string& Path, std::shared_ptr<const TEnvelopeSnapshot> Overview);
  bool Measuring() const { return FJob != nullptr || FDelay.isActive(); }
  const TReadout& Readout() const { return FReadout; }
  // The units the rows show the lanes in.
  void SetScaling(const TLaneScaling& Scaling);
  // A value of the readout under a point of Text's viewport as the log writes
  // it, the tooltip's text; empty elsewhere.
  QString ExactValueAt(const QPoint& At) const;
  // JSON for a path ending in ".json", else CSV. Raises EFCreateError or EWriteError.
  void SaveTo(const QString& Path) const;

  // Public so that tests can read and drive them.
  QLabel* Hint;
  QPlainTextEdit* Text;
  QProgressBar* Progress;
  QPushButton* CancelButton;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* SpectrumButton = nullptr;  // when the spectrum is built in

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 signals:
  // The text has widened to a longer row (a reference's column, say).
  void Widened();

 private:
  void Restart(TReadout Wanted);
  void Measure();
  void Start();
  void Finish(const std::shared_ptr<TMeasuring>& Job, const std::string& Error);
  void CancelJob();
  void Refresh();
  void FitWidth(const QString& Shown);
  void SaveClicked();

  std::string FPath;
  std::string FReferencePath;
  std::shared_ptr<const TEnvelopeSnapshot> FReferenceOverview;
  // What the overviews know of all their lines.
  std::optional<TOverviewFigures> FFigures, FReferenceFigures;
  std::uint64_t FRecords = 0;
  // Each poll of a live burst asks for the approximate figures again.
  TLiveEnvelopeColumns FApproximate, FReferenceApproximate;
  TReadout FReadout;
  std::vector<TReadoutRow> FShownRows;
  TLaneScaling FScaling;
  std::string FStatus;  // an error or "Cancelled.", below the rows
  QTimer FDelay;
  QTimer FPoll;
  std::shared_ptr<TMeasuring> FJob;
  TJobThread FJobs;  // last: its job may still post to this widget until joined
};

#pragma once
// Where a scan hands each column as soon as it is computed.

#include <cstdint>
#include <vector>

#include "platform/drawing_column_runs.h"
#include "platform/drawing_context.h"
#include "view/column_envelope.h"

class ColumnRenderer {
  public:
    virtual ~ColumnRenderer() = default;
    // Clears the panel and selects the waveform pen for the scan.
    virtual void Begin(int32_t columnStep) = 0;
    virtual void Column(int32_t c, ColumnEnvelope envelope) = 0;
    // Restores the panel's previous pen.
    virtual void End() = 0;
};

// Draws on a panel: segments in segment mode, else the next point of the polyline of maxima.
// Segments are kept and painted with the background at the end, or when the scan stops early,
// so that whole rows are written at once.
class PanelColumnRenderer : public ColumnRenderer {
  public:
    explicit PanelColumnRenderer(platform::DrawingContext panel) : panel_(panel) {}
    ~PanelColumnRenderer() override;
    PanelColumnRenderer(const PanelColumnRenderer&) = delete;
    PanelColumnRenderer& operator=(const PanelColumnRenderer&) = delete;
    void Begin(int32_t columnStep) override;
    void Column(int32_t c, ColumnEnvelope envelope) override;
    void End() override;

  private:
    void PaintKeptSegments();

    platform::DrawingContext panel_;
    platform::Pen previous_;
    bool segmentMode_ = false;
    bool segmentsKept_ = false;
    std::vector<platform::ColumnRun> segments_;
};

// Draws nothing: the computation alone.
class NullColumnRenderer : public ColumnRenderer {
  public:
    void Begin(int32_t) override {}
    void Column(int32_t, ColumnEnvelope) override {}
    void End() override {}
};

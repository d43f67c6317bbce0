#pragma once
// The right channel's envelope that a left scan finds in the same reads as its own, kept for the
// right scan that follows it, so that a scan pair reads each column's bytes once.

#include <cstdint>

#include "app/column_count.h"
#include "platform/file.h"
#include "view/column_envelope.h"

// Everything a scan's envelope depends on: the file and its contents, the columns' bytes and the
// divisor.
struct ScanInputs {
    int32_t dataOffset = 0;
    int32_t viewStart = 0;
    int32_t step = 0;
    int32_t divisor = 0;
    platform::FileStamp stamp;

    bool operator==(const ScanInputs& other) const {
        return dataOffset == other.dataOffset && viewStart == other.viewStart &&
               step == other.step && divisor == other.divisor && stamp == other.stamp;
    }
};

class KeptRightEnvelope {
  public:
    // Starts keeping the columns of a left scan of inputs; until Complete, nothing is kept.
    void Begin(const ScanInputs& inputs) {
        inputs_ = inputs;
        complete_ = false;
    }
    void Column(int32_t c, ColumnEnvelope envelope) { columns_[c] = envelope; }
    // The left scan has kept all its columns.
    void Complete() { complete_ = true; }

    // Whether the kept columns are the right channel of a scan of inputs. Whatever the answer,
    // nothing is kept afterwards: the kept columns serve one right scan only.
    bool Take(const ScanInputs& inputs) {
        const bool usable = complete_ && inputs_ == inputs;
        complete_ = false;
        return usable;
    }
    ColumnEnvelope operator[](int32_t c) const { return columns_[c]; }

  private:
    ScanInputs inputs_;
    bool complete_ = false;
    ColumnEnvelope columns_[kColumns] = {};
};

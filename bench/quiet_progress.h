#pragma once
// A progress bar that only keeps its values. The engine sets it twice per block, and
// the tests' fake logs each call, which would make the log, not the engine, grow with
// the file.

#include "platform/forms.h"

namespace zk::bench {

class QuietProgress : public ProgressBar {
public:
    void SetVisible(bool v) override { visible_ = v; }
    bool Visible() const override { return visible_; }
    void SetMax(double m) override { max_ = m; }
    double Max() const override { return max_; }
    void SetValue(double v) override { value_ = v; }
    double Value() const override { return value_; }

private:
    bool visible_ = false;
    double max_ = 100, value_ = 0;
};

}  // namespace zk::bench

#pragma once
// A pure wait: when its time runs out it writes a number (when given somewhere to write
// it) and fires its finish callback.
#include "engine/objects/Base.h"
#include "engine/objects/TweenBase.h"
#include "engine/runtime/Callback.h"

namespace KAV {

class KC_BOT_SLEEP : public KC_BASE {
public:
    // The finish record is copied; null leaves the bot without one.
    KC_BOT_SLEEP(float time, const KSCallback* finishCallback, int value);

    int OnMessage(int msg, float a, float b, float c, void* data) override;

    float time = 0.0f;      // left to wait
    int value = 0;
    int* target = nullptr;  // set by the owner where the value is wanted; not owned
    KSTweenFinish finish;

private:
    void End();
};

}  // namespace KAV

#include "support/EngineFixture.h"

#include "engine/render/Render.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/MessagePump.h"

namespace KAV::test {

void ClearDelegates() {
    for (int slot = 1; slot < kDelegateSlots; ++slot) SetDelegate(static_cast<EngineDelegate>(slot), nullptr);
}

void EngineTest::SetUp() {
    ClearDelegates();
    gApplication = CreateApplication();
    ASSERT_EQ(InitEngine("Kavro test"), -108);  // no OnInit installed
    ASSERT_NE(gRender, nullptr);
    // Whatever the window system said on showing the window is not the test's business.
    PumpMessages();
}

void EngineTest::TearDown() {
    ShutdownEngine();
    ClearDelegates();
}

}  // namespace KAV::test

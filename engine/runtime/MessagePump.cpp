/*
 * Drains the platform's event queue in arrival order, passing key, button and mouse events to
 * gInput and the delegates, and the remaining types to the window procedure.
 */
#include "engine/runtime/MessagePump.h"

#include "engine/platform/Events.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/Input.h"

namespace KAV {

int PumpMessages() {
    platform::Event event;
    while (platform::PollEvent(event)) {
        switch (event.type) {
        case platform::EventType::KeyDown:
            if (gInput) {
                // The case is stored first so that handlers fired by OnKeyDown can already read
                // it.
                gInput->StoreCase(event.shift, event.capsLock);
                gInput->OnKeyDown(event.key, event.text);
            }
            break;
        case platform::EventType::KeyUp:
        case platform::EventType::ButtonUp:
            // Without an input object a release still reaches the delegate, whereas a press is
            // dropped.
            if (gInput)
                gInput->OnKeyUp(event.key);
            else
                FireKeyDelegate(EngineDelegate::OnKeyUp, event.key);
            break;
        case platform::EventType::ButtonDown:
            if (gInput) gInput->OnKeyDown(event.key);
            break;
        case platform::EventType::MouseMove: {
            int x = event.x, y = event.y;
            // x and y start as the raw position, which stands when there is no window to map it.
            if (gAppWindow) gAppWindow->MapMouse(event.x, event.y, x, y);
            if (gInput) gInput->mouse = KS_POINT{x, y};
            FireDelegate(EngineDelegate::OnMouseMove);
            break;
        }
        default:
            KCAppWindow::WindowProc(event);
            break;
        }
    }
    return 0;
}

}  // namespace KAV

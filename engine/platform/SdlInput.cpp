/*
 * Sorts SDL events into touches, wheel turns, keys and text for the director's dispatchers, and
 * hands the rest to the controllers. Mouse and finger handlers reduce an event to a touch id and a
 * window pixel, then go through begin(), move() and finish(), which convert the pixel and keep
 * m_touches in step. An id stays in that map from begin() until finish() or cancelAllTouches(),
 * and a move or end for an id not in it is dropped. Keys keep no state here: they are translated
 * and passed straight on.
 */
#include "engine/platform/SdlInput.h"

#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/MenuFocus.h"

namespace engine {

// Works on SDL keycodes, which follow the keyboard layout, not on physical key positions. Where
// two SDL keys share a case, as Return and the keypad's Enter do, the game can't tell them apart,
// and holding both sends two presses of one code. Left and right Shift, Ctrl and Alt, and the two
// sets of digits, keep codes of their own.
KeyCode keyCodeFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_j:
            return KeyCode::J;
        case SDLK_k:
            return KeyCode::K;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_LSHIFT:
            return KeyCode::Shift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_b:
            return KeyCode::B;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_e:
            return KeyCode::E;
        case SDLK_f:
            return KeyCode::F;
        case SDLK_g:
            return KeyCode::G;
        case SDLK_h:
            return KeyCode::H;
        case SDLK_i:
            return KeyCode::I;
        case SDLK_l:
            return KeyCode::L;
        case SDLK_m:
            return KeyCode::M;
        case SDLK_n:
            return KeyCode::N;
        case SDLK_o:
            return KeyCode::O;
        case SDLK_q:
            return KeyCode::Q;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_t:
            return KeyCode::T;
        case SDLK_u:
            return KeyCode::U;
        case SDLK_v:
            return KeyCode::V;
        case SDLK_x:
            return KeyCode::X;
        case SDLK_y:
            return KeyCode::Y;
        case SDLK_z:
            return KeyCode::Z;
        case SDLK_0:
            return KeyCode::Num0;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_1:
            return KeyCode::Num1;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_2:
            return KeyCode::Num2;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_3:
            return KeyCode::Num3;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_4:
            return KeyCode::Num4;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_5:
            return KeyCode::Num5;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_6:
            return KeyCode::Num6;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_7:
            return KeyCode::Num7;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_8:
            return KeyCode::Num8;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_9:
            return KeyCode::Num9;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_LCTRL:
            return KeyCode::Ctrl;
        case SDLK_RCTRL:
            return KeyCode::RightCtrl;
        case SDLK_LALT:
            return KeyCode::Alt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        default:
            // key() drops Unknown, so a key missing from this table never reaches the keypad
            // dispatcher as a key; text it types still arrives through SDL_TEXTINPUT.
            return KeyCode::Unknown;
    }
}

// Gives back the references held for touches still down, without dispatching anything. Call
// cancelAllTouches() first if listeners must hear that their touches ended.
SdlInput::~SdlInput() {
    for (auto& [id, touch] : m_touches) touch->release();
}

// True means the event was of an input type, not that something acted on it: a right click or an
// untranslated key is ignored further down and still returns true.
bool SdlInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            mouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            mouseWheel(event.wheel);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key);
            return true;
        case SDL_TEXTINPUT:
            // Text travels beside the keys: while SDL's text input is on, typing a letter can
            // bring both a key press and this event. Without a dispatcher the text is dropped, yet
            // the event still counts as handled.
            if (KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher())
                dispatcher->dispatchTextInput(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            // Text an input method is still composing, with the cursor's place in it; the finished
            // text comes later as SDL_TEXTINPUT.
            if (KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher())
                dispatcher->dispatchTextComposing(event.edit.text, event.edit.start);
            return true;
        default:
            return m_controllers.handleEvent(event);
    }
}

// --- mouse: the single touch -----------------------------------------------------------------

void SdlInput::mouseButton(const SDL_MouseButtonEvent& event) {
    // Touch screens also send mouse events made from their fingers; the fingers already count.
    if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
    Vec2 pixel(static_cast<float>(event.x), static_cast<float>(event.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        begin(kMouseTouchId, pixel);
    } else {
        // If the press was never seen, or its touch was cancelled meanwhile, finish() finds no
        // touch under this id and the button-up does nothing.
        finish(kMouseTouchId, pixel, Phase::Ended);
    }
}

void SdlInput::mouseMotion(const SDL_MouseMotionEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    // The mouse in use: the keys' focus ring steps aside.
    if (MenuFocus* focus = Director::getInstance()->getMenuFocus()) focus->pointerUsed();
    // With the button up there is no mouse touch, so move() drops this; plain hovering reaches the
    // focus ring above but no touch listener.
    move(kMouseTouchId, Vec2(static_cast<float>(event.x), static_cast<float>(event.y)));
}

void SdlInput::mouseWheel(const SDL_MouseWheelEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    // Precise amounts keep a touchpad's small turns; "natural" scrolling comes flipped.
    const float sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Flipping negates both axes: a preciseY of 0.25 from a flipped device becomes -0.25.
    const Vec2 notches(sign * event.preciseX, sign * event.preciseY);
    // An event with no movement on either axis is not worth dispatching.
    if (notches == Vec2()) return;
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (!dispatcher) return;
    // The pointer's position comes with the wheel event itself, so no earlier motion event is
    // needed to know what lies under it.
    const Vec2 pixel(static_cast<float>(event.mouseX), static_cast<float>(event.mouseY));
    dispatcher->mouseWheel(Director::getInstance()->convertWindowToDesign(pixel), notches);
}

// --- fingers: multi-touch ---------------------------------------------------------------------

int SdlInput::touchIdForFinger(SDL_FingerID finger, bool allocate) {
    // A finger that is already down keeps its id, whatever other fingers do meanwhile.
    auto found = m_fingerTouchIds.find(finger);
    if (found != m_fingerTouchIds.end()) return found->second;
    if (!allocate) return -1;
    // Takes the smallest id above the mouse's that no touch holds: with 1 and 2 down, lifting 1
    // gives the next finger 1 again, not 3. The search looks at m_touches, so begin() must store
    // the new id there before another finger asks for one.
    int id = kMouseTouchId + 1;
    while (m_touches.count(id)) ++id;
    m_fingerTouchIds[finger] = id;
    return id;
}

void SdlInput::finger(const SDL_TouchFingerEvent& event) {
    // SDL gives finger positions normalised to the window.
    const Size& frame = Director::getInstance()->getFrameSize();
    // On a frame 800 wide, an x of 0.5 becomes pixel 400, the same units the mouse handlers pass
    // on.
    Vec2 pixel(event.x * frame.width, event.y * frame.height);
    // Only a finger going down may get a new id. A motion or lift from an unknown finger, such as
    // one still on the screen after cancelAllTouches(), gets -1 and is ignored.
    int id = touchIdForFinger(event.fingerId, event.type == SDL_FINGERDOWN);
    if (id < 0) return;
    if (event.type == SDL_FINGERDOWN) {
        begin(id, pixel);
    } else if (event.type == SDL_FINGERMOTION) {
        move(id, pixel);
    } else {
        finish(id, pixel, Phase::Ended);
        // Forgotten once lifted, because SDL may use the same finger id again while the touch id
        // already belongs to another finger.
        m_fingerTouchIds.erase(event.fingerId);
    }
}

// --- touches ----------------------------------------------------------------------------------

void SdlInput::begin(int id, const Vec2& pixel) {
    // A touch that never saw its end (a lost button-up) is ended before a new one starts.
    if (m_touches.count(id)) finish(id, pixel, Phase::Cancelled);
    Touch* touch = Touch::create(id, Director::getInstance()->convertWindowToDesign(pixel));
    // The reference m_touches owns; finish(), cancelAllTouches() or the destructor gives it back,
    // once per touch.
    touch->retain();
    // Stored before dispatching, so that activeTouchCount() already includes the touch while its
    // listeners run.
    m_touches[id] = touch;
    dispatch(Phase::Began, touch);
}

void SdlInput::move(int id, const Vec2& pixel) {
    auto found = m_touches.find(id);
    if (found == m_touches.end()) return;
    // The same Touch object is updated through its whole life, so listeners can recognise it from
    // one phase to the next.
    found->second->moveTo(Director::getInstance()->convertWindowToDesign(pixel));
    dispatch(Phase::Moved, found->second);
}

void SdlInput::finish(int id, const Vec2& pixel, Phase phase) {
    auto found = m_touches.find(id);
    if (found == m_touches.end()) return;
    Touch* touch = found->second;
    // Removed before dispatching: a listener that calls cancelAllTouches() can't reach this touch
    // and release it a second time, and one that counts touches no longer sees it.
    m_touches.erase(found);
    // A cancelled touch stays at its last position. When begin() cancels a stale touch, the pixel
    // passed in belongs to the new press, not to the old one.
    if (phase == Phase::Ended) touch->moveTo(Director::getInstance()->convertWindowToDesign(pixel));
    dispatch(phase, touch);
    // Released last, since listeners read the touch during the dispatch above.
    touch->release();
}

void SdlInput::cancelAllTouches() {
    std::map<int, Touch*> touches;
    // Swapping leaves m_touches empty before any listener runs. A listener may then start or
    // cancel touches without disturbing the loop below, which walks the local map.
    touches.swap(m_touches);
    // Fingers still on the screen lose their ids, so their later motions and lifts are dropped
    // until they go down again.
    m_fingerTouchIds.clear();
    for (auto& [id, touch] : touches) {
        dispatch(Phase::Cancelled, touch);
        touch->release();
    }
}

void SdlInput::dispatch(Phase phase, Touch* touch) {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // Without a dispatcher nobody is told, but the callers still add, move and release their
    // touches as usual.
    if (!dispatcher) return;
    // Touches go out one per call, even when several fingers move at once, because SDL reports
    // each finger in its own event.
    std::vector<Touch*> touches{touch};
    switch (phase) {
        case Phase::Began:
            dispatcher->touchesBegan(touches);
            break;
        case Phase::Moved:
            dispatcher->touchesMoved(touches);
            break;
        case Phase::Ended:
            dispatcher->touchesEnded(touches);
            break;
        case Phase::Cancelled:
            dispatcher->touchesCancelled(touches);
            break;
    }
}

// --- keys -------------------------------------------------------------------------------------

void SdlInput::key(const SDL_KeyboardEvent& event) {
    KeyCode code = keyCodeFromSdl(event.keysym.sym);
    if (code == KeyCode::Unknown) return;
    KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher();
    if (!dispatcher) return;
    // Held keys repeat; the game wants one press and one release, a text field every repeat.
    if (event.repeat) {
        // Repeats take their own path, so a key held for a second still counts as a single press
        // in dispatchKeyPressed().
        if (event.type == SDL_KEYDOWN) dispatcher->dispatchKeyRepeated(code);
        return;
    }
    if (event.type == SDL_KEYDOWN) {
        dispatcher->dispatchKeyPressed(code);
    } else {
        dispatcher->dispatchKeyReleased(code);
    }
}

}  // namespace engine

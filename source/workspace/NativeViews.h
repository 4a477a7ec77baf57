// Native views for plug-in editors and the application set-up that other systems do through their
// native toolkit. Here on X11 a native view is an X window (the editor host makes it as a native
// widget), held by the callers as an opaque pointer. Without an X server, or for a null view, every
// operation does nothing. Main thread only.
#pragma once

// When the view has exactly one child window: takes it out and puts it back.
void ReattachSingleSubview(void* view);
// Sets the view's size; a single child window above the view's top (y < 0, height not 0) is moved to
// y = 0 ("Fixed sub-view position" in "Log.PluginUi").
void ResizeNSView(void* view, int width, int height);
// Nothing to set on this platform.
void DisableDictationMenuItem();
void SetProhibitedActivationPolicy(bool hasUi);

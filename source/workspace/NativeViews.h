// Native views for plug-in editors and the application set-up that other systems do through their
// native toolkit. Here on X11 a native view is an X window (a child of the root window until the
// editor host takes it), held by the callers as an opaque pointer; the caller owns what a New
// function returns and gives it back to the matching release. Without an X server the views are
// null and every operation on them does nothing. Main thread only.
#pragma once

// A new, unmapped native window; null without an X server.
void* NewNSView();
void ReleaseNSObject(void* object);
// A token that stands beside an open editor; there is nothing to collect here.
void* NewAutoreleasePool();
void DrainAutoreleasePool(void* pool);
// When the view has exactly one child window: takes it out and puts it back.
void ReattachSingleSubview(void* view);
// Sets the view's size; a single child window above the view's top (y < 0, height not 0) is moved to
// y = 0 ("Fixed sub-view position" in "Log.PluginUi").
void ResizeNSView(void* view, int width, int height);
// Nothing to set on this platform.
void DisableDictationMenuItem();
void SetProhibitedActivationPolicy(bool hasUi);

// For tests: the number of child windows of the view, and a child's position and size; false when
// the view or the child is unknown.
int NativeViewChildCount(void* view);
bool NativeViewChildGeometry(void* view, int index, int* x, int* y, int* width, int* height);
// Adds a child window at the geometry (tests and editor hosts; X has no window of size 0, so a 0 is
// made 1); null without an X server.
void* AddNativeChild(void* view, int x, int y, int width, int height);

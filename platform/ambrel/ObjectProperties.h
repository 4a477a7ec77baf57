// Marker properties of objects: a dynamic property set to true once, asked for later (a combo that
// already has its handler, a widget already styled). Main thread (the object's thread).
#pragma once

class QObject;

void SetProperty(QObject* object, char const* name);
bool HasProperty(QObject const* object, char const* name);

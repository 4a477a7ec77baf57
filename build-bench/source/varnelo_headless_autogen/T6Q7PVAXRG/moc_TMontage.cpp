/****************************************************************************
** Meta object code from reading C++ file 'TMontage.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/montage/TMontage.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TMontage.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TMontage_t {
    QByteArrayData data[18];
    char stringdata0[314];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TMontage_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TMontage_t qt_meta_stringdata_TMontage = {
    {
QT_MOC_LITERAL(0, 0, 8), // "TMontage"
QT_MOC_LITERAL(1, 9, 11), // "SignalSaved"
QT_MOC_LITERAL(2, 21, 0), // ""
QT_MOC_LITERAL(3, 22, 19), // "SignalClipSelection"
QT_MOC_LITERAL(4, 42, 16), // "SignalActiveClip"
QT_MOC_LITERAL(5, 59, 9), // "TMontage*"
QT_MOC_LITERAL(6, 69, 7), // "montage"
QT_MOC_LITERAL(7, 77, 21), // "SignalMarkerSelection"
QT_MOC_LITERAL(8, 99, 27), // "SignalSelectedEnvelopePoint"
QT_MOC_LITERAL(9, 127, 25), // "SignalMovedOrResizedClips"
QT_MOC_LITERAL(10, 153, 32), // "SignalModifiedActiveClipEnvelope"
QT_MOC_LITERAL(11, 186, 19), // "SignalDeletedsClips"
QT_MOC_LITERAL(12, 206, 28), // "SignalPluginsAreInstantiated"
QT_MOC_LITERAL(13, 235, 5), // "error"
QT_MOC_LITERAL(14, 241, 24), // "SignalAllPluginsBypassed"
QT_MOC_LITERAL(15, 266, 19), // "_InstantiateEffects"
QT_MOC_LITERAL(16, 286, 15), // "canShowProgress"
QT_MOC_LITERAL(17, 302, 11) // "_AddFilesAt"

    },
    "TMontage\0SignalSaved\0\0SignalClipSelection\0"
    "SignalActiveClip\0TMontage*\0montage\0"
    "SignalMarkerSelection\0SignalSelectedEnvelopePoint\0"
    "SignalMovedOrResizedClips\0"
    "SignalModifiedActiveClipEnvelope\0"
    "SignalDeletedsClips\0SignalPluginsAreInstantiated\0"
    "error\0SignalAllPluginsBypassed\0"
    "_InstantiateEffects\0canShowProgress\0"
    "_AddFilesAt"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TMontage[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
      12,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
      10,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    0,   74,    2, 0x06 /* Public */,
       3,    0,   75,    2, 0x06 /* Public */,
       4,    1,   76,    2, 0x06 /* Public */,
       7,    0,   79,    2, 0x06 /* Public */,
       8,    0,   80,    2, 0x06 /* Public */,
       9,    0,   81,    2, 0x06 /* Public */,
      10,    0,   82,    2, 0x06 /* Public */,
      11,    0,   83,    2, 0x06 /* Public */,
      12,    1,   84,    2, 0x06 /* Public */,
      14,    0,   87,    2, 0x06 /* Public */,

 // slots: name, argc, parameters, tag, flags
      15,    1,   88,    2, 0x0a /* Public */,
      17,    0,   91,    2, 0x0a /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 5,    6,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::Bool,   13,
    QMetaType::Void,

 // slots: parameters
    QMetaType::Bool, QMetaType::Bool,   16,
    QMetaType::Void,

       0        // eod
};

void TMontage::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TMontage *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalSaved(); break;
        case 1: _t->SignalClipSelection(); break;
        case 2: _t->SignalActiveClip((*reinterpret_cast< TMontage*(*)>(_a[1]))); break;
        case 3: _t->SignalMarkerSelection(); break;
        case 4: _t->SignalSelectedEnvelopePoint(); break;
        case 5: _t->SignalMovedOrResizedClips(); break;
        case 6: _t->SignalModifiedActiveClipEnvelope(); break;
        case 7: _t->SignalDeletedsClips(); break;
        case 8: _t->SignalPluginsAreInstantiated((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 9: _t->SignalAllPluginsBypassed(); break;
        case 10: { bool _r = _t->_InstantiateEffects((*reinterpret_cast< bool(*)>(_a[1])));
            if (_a[0]) *reinterpret_cast< bool*>(_a[0]) = std::move(_r); }  break;
        case 11: _t->_AddFilesAt(); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        switch (_id) {
        default: *reinterpret_cast<int*>(_a[0]) = -1; break;
        case 2:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<int*>(_a[0]) = -1; break;
            case 0:
                *reinterpret_cast<int*>(_a[0]) = qRegisterMetaType< TMontage* >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalSaved)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalClipSelection)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TMontage::*)(TMontage * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalActiveClip)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalMarkerSelection)) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalSelectedEnvelopePoint)) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalMovedOrResizedClips)) {
                *result = 5;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalModifiedActiveClipEnvelope)) {
                *result = 6;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalDeletedsClips)) {
                *result = 7;
                return;
            }
        }
        {
            using _t = void (TMontage::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalPluginsAreInstantiated)) {
                *result = 8;
                return;
            }
        }
        {
            using _t = void (TMontage::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TMontage::SignalAllPluginsBypassed)) {
                *result = 9;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TMontage::staticMetaObject = { {
    QMetaObject::SuperData::link<TAudioObject::staticMetaObject>(),
    qt_meta_stringdata_TMontage.data,
    qt_meta_data_TMontage,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TMontage::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TMontage::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TMontage.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TEventPublisher"))
        return static_cast< TEventPublisher*>(this);
    return TAudioObject::qt_metacast(_clname);
}

int TMontage::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TAudioObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 12)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 12;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 12)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 12;
    }
    return _id;
}

// SIGNAL 0
void TMontage::SignalSaved()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void TMontage::SignalClipSelection()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void TMontage::SignalActiveClip(TMontage * _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void TMontage::SignalMarkerSelection()
{
    QMetaObject::activate(this, &staticMetaObject, 3, nullptr);
}

// SIGNAL 4
void TMontage::SignalSelectedEnvelopePoint()
{
    QMetaObject::activate(this, &staticMetaObject, 4, nullptr);
}

// SIGNAL 5
void TMontage::SignalMovedOrResizedClips()
{
    QMetaObject::activate(this, &staticMetaObject, 5, nullptr);
}

// SIGNAL 6
void TMontage::SignalModifiedActiveClipEnvelope()
{
    QMetaObject::activate(this, &staticMetaObject, 6, nullptr);
}

// SIGNAL 7
void TMontage::SignalDeletedsClips()
{
    QMetaObject::activate(this, &staticMetaObject, 7, nullptr);
}

// SIGNAL 8
void TMontage::SignalPluginsAreInstantiated(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 8, _a);
}

// SIGNAL 9
void TMontage::SignalAllPluginsBypassed()
{
    QMetaObject::activate(this, &staticMetaObject, 9, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

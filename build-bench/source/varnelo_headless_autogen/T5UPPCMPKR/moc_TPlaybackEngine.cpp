/****************************************************************************
** Meta object code from reading C++ file 'TPlaybackEngine.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/transport/TPlaybackEngine.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TPlaybackEngine.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TPlaybackEngine_t {
    QByteArrayData data[9];
    char stringdata0[130];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TPlaybackEngine_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TPlaybackEngine_t qt_meta_stringdata_TPlaybackEngine = {
    {
QT_MOC_LITERAL(0, 0, 15), // "TPlaybackEngine"
QT_MOC_LITERAL(1, 16, 20), // "SignalPlayStopChange"
QT_MOC_LITERAL(2, 37, 0), // ""
QT_MOC_LITERAL(3, 38, 10), // "hiddenPass"
QT_MOC_LITERAL(4, 49, 18), // "SignalPlaybackStop"
QT_MOC_LITERAL(5, 68, 14), // "playbackNumber"
QT_MOC_LITERAL(6, 83, 7), // "frame_t"
QT_MOC_LITERAL(7, 91, 12), // "lastPosition"
QT_MOC_LITERAL(8, 104, 25) // "SignalProblemMaybeDoReset"

    },
    "TPlaybackEngine\0SignalPlayStopChange\0"
    "\0hiddenPass\0SignalPlaybackStop\0"
    "playbackNumber\0frame_t\0lastPosition\0"
    "SignalProblemMaybeDoReset"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TPlaybackEngine[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       3,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    1,   29,    2, 0x06 /* Public */,
       4,    2,   32,    2, 0x06 /* Public */,
       8,    0,   37,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Bool,    3,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 6,    5,    7,
    QMetaType::Void,

       0        // eod
};

void TPlaybackEngine::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TPlaybackEngine *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalPlayStopChange((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 1: _t->SignalPlaybackStop((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< frame_t(*)>(_a[2]))); break;
        case 2: _t->SignalProblemMaybeDoReset(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TPlaybackEngine::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TPlaybackEngine::SignalPlayStopChange)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TPlaybackEngine::*)(int , frame_t );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TPlaybackEngine::SignalPlaybackStop)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TPlaybackEngine::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TPlaybackEngine::SignalProblemMaybeDoReset)) {
                *result = 2;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TPlaybackEngine::staticMetaObject = { {
    QMetaObject::SuperData::link<TThread::staticMetaObject>(),
    qt_meta_stringdata_TPlaybackEngine.data,
    qt_meta_data_TPlaybackEngine,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TPlaybackEngine::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TPlaybackEngine::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TPlaybackEngine.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TEventPublisher"))
        return static_cast< TEventPublisher*>(this);
    return TThread::qt_metacast(_clname);
}

int TPlaybackEngine::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TThread::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 3)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void TPlaybackEngine::SignalPlayStopChange(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TPlaybackEngine::SignalPlaybackStop(int _t1, frame_t _t2)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void TPlaybackEngine::SignalProblemMaybeDoReset()
{
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

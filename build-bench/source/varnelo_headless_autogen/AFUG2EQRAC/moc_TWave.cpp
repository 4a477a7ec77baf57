/****************************************************************************
** Meta object code from reading C++ file 'TWave.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/documents/TWave.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TWave.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TWave_t {
    QByteArrayData data[12];
    char stringdata0[185];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TWave_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TWave_t qt_meta_stringdata_TWave = {
    {
QT_MOC_LITERAL(0, 0, 5), // "TWave"
QT_MOC_LITERAL(1, 6, 21), // "SignalUpdatedMusicKey"
QT_MOC_LITERAL(2, 28, 0), // ""
QT_MOC_LITERAL(3, 29, 21), // "SignalMarkerSelection"
QT_MOC_LITERAL(4, 51, 25), // "SignalMarkerRenameRequest"
QT_MOC_LITERAL(5, 77, 8), // "TMarker*"
QT_MOC_LITERAL(6, 86, 6), // "marker"
QT_MOC_LITERAL(7, 93, 26), // "SignalMarkerCommentRequest"
QT_MOC_LITERAL(8, 120, 19), // "SignalOperationDone"
QT_MOC_LITERAL(9, 140, 4), // "text"
QT_MOC_LITERAL(10, 145, 23), // "recommendedReadTimeAsMs"
QT_MOC_LITERAL(11, 169, 15) // "nElapsedSeconds"

    },
    "TWave\0SignalUpdatedMusicKey\0\0"
    "SignalMarkerSelection\0SignalMarkerRenameRequest\0"
    "TMarker*\0marker\0SignalMarkerCommentRequest\0"
    "SignalOperationDone\0text\0"
    "recommendedReadTimeAsMs\0nElapsedSeconds"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TWave[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       5,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       5,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    0,   39,    2, 0x06 /* Public */,
       3,    0,   40,    2, 0x06 /* Public */,
       4,    1,   41,    2, 0x06 /* Public */,
       7,    1,   44,    2, 0x06 /* Public */,
       8,    3,   47,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 5,    6,
    QMetaType::Void, 0x80000000 | 5,    6,
    QMetaType::Void, QMetaType::QString, QMetaType::Int, QMetaType::Int,    9,   10,   11,

       0        // eod
};

void TWave::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TWave *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalUpdatedMusicKey(); break;
        case 1: _t->SignalMarkerSelection(); break;
        case 2: _t->SignalMarkerRenameRequest((*reinterpret_cast< TMarker*(*)>(_a[1]))); break;
        case 3: _t->SignalMarkerCommentRequest((*reinterpret_cast< TMarker*(*)>(_a[1]))); break;
        case 4: _t->SignalOperationDone((*reinterpret_cast< const QString(*)>(_a[1])),(*reinterpret_cast< int(*)>(_a[2])),(*reinterpret_cast< int(*)>(_a[3]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TWave::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWave::SignalUpdatedMusicKey)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TWave::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWave::SignalMarkerSelection)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TWave::*)(TMarker * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWave::SignalMarkerRenameRequest)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TWave::*)(TMarker * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWave::SignalMarkerCommentRequest)) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (TWave::*)(QString const & , int , int );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWave::SignalOperationDone)) {
                *result = 4;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TWave::staticMetaObject = { {
    QMetaObject::SuperData::link<TAudioObject::staticMetaObject>(),
    qt_meta_stringdata_TWave.data,
    qt_meta_data_TWave,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TWave::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TWave::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TWave.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TUndoable"))
        return static_cast< TUndoable*>(this);
    if (!strcmp(_clname, "TAbstractMedia"))
        return static_cast< TAbstractMedia*>(this);
    return TAudioObject::qt_metacast(_clname);
}

int TWave::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = TAudioObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 5)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 5;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 5)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 5;
    }
    return _id;
}

// SIGNAL 0
void TWave::SignalUpdatedMusicKey()
{
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void TWave::SignalMarkerSelection()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void TWave::SignalMarkerRenameRequest(TMarker * _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void TWave::SignalMarkerCommentRequest(TMarker * _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void TWave::SignalOperationDone(QString const & _t1, int _t2, int _t3)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

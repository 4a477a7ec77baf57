/****************************************************************************
** Meta object code from reading C++ file 'WaveStyleSignals.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/waveeditor/WaveStyleSignals.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'WaveStyleSignals.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

// Implements the signal side of TWaveStyleSignals, a QObject with two signals: one carries an
// EChange, the other has no arguments. Emitting calls a signal body below, which hands the local
// signal number and argument pointers to QMetaObject::activate for delivery to the connected
// receivers. Calls by id travel the other way, through qt_metacall and then qt_static_metacall.
// Both paths depend on the numbering 0 and 1, which must agree in the integer table, the switches
// and the signal bodies.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TWaveStyleSignals_t {
    QByteArrayData data[6];
    // The last string starts at 57 and has 31 characters, so with its NUL the block needs 57 + 31
    // + 1 = 89 bytes.
    char stringdata0[89];
};
// For idx 1 and ofs 18, the offset is that of stringdata0 plus 18, less one header size, since the
// second header already lies one header further into the struct.
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TWaveStyleSignals_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TWaveStyleSignals_t qt_meta_stringdata_TWaveStyleSignals = {
    {
QT_MOC_LITERAL(0, 0, 17), // "TWaveStyleSignals"
QT_MOC_LITERAL(1, 18, 22), // "SignalUpdatedWaveStyle"
QT_MOC_LITERAL(2, 41, 0), // ""
QT_MOC_LITERAL(3, 42, 7), // "EChange"
QT_MOC_LITERAL(4, 50, 6), // "change"
QT_MOC_LITERAL(5, 57, 31) // "SignalUpdatedWaveStyleCondition"

    },
    "TWaveStyleSignals\0SignalUpdatedWaveStyle\0"
    "\0EChange\0change\0SignalUpdatedWaveStyleCondition"
};
#undef QT_MOC_LITERAL

// Methods start at index 14 and take five integers each, so parameters begin at 14 + 2 * 5 = 24.
// Signal 0 uses three entries there (return type, argument type, argument name), which puts signal
// 1 at 27. The value 0x80000000 | 3 marks a type given by name, here string 3, "EChange".
static const uint qt_meta_data_TWaveStyleSignals[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       2,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    1,   24,    2, 0x06 /* Public */,
       5,    0,   27,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void,

       0        // eod
};

void TWaveStyleSignals::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TWaveStyleSignals *>(_o);
        (void)_t;
        // Ids are local to this class. Invoking a signal by id emits it; an unknown id is ignored.
        switch (_id) {
        case 0: _t->SignalUpdatedWaveStyle((*reinterpret_cast< EChange(*)>(_a[1]))); break;
        case 1: _t->SignalUpdatedWaveStyleCondition(); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Here _a[0] receives a meta-type id and _a[1] holds the argument's position. Only
        // argument 0 of signal 0 has a type to register, and -1 reports that there is none. Queued
        // connections need such an id to copy the argument.
        switch (_id) {
        default: *reinterpret_cast<int*>(_a[0]) = -1; break;
        case 0:
            switch (*reinterpret_cast<int*>(_a[1])) {
            default: *reinterpret_cast<int*>(_a[0]) = -1; break;
            case 0:
                *reinterpret_cast<int*>(_a[0]) = qRegisterMetaType< EChange >(); break;
            }
            break;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TWaveStyleSignals::*)(EChange );
            // Pointer-to-member connections use this search to turn a signal's address into its
            // number. If nothing matches, *result stays as the caller set it.
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWaveStyleSignals::SignalUpdatedWaveStyle)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TWaveStyleSignals::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TWaveStyleSignals::SignalUpdatedWaveStyleCondition)) {
                *result = 1;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TWaveStyleSignals::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TWaveStyleSignals.data,
    qt_meta_data_TWaveStyleSignals,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TWaveStyleSignals::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TWaveStyleSignals::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TWaveStyleSignals.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int TWaveStyleSignals::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    // A negative id was consumed by QObject. Going on would pass the test _id < 2 and, for a type
    // registration, overwrite the base's answer with -1.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // Takes off this class's two methods for the benefit of subclasses: a remainder of 1 runs
        // signal 1 and returns -1, while 5 runs nothing and returns 3.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void TWaveStyleSignals::SignalUpdatedWaveStyle(EChange _t1)
{
    // Slot 0 is reserved for a return value and is null for a void signal. The pointer to _t1 is
    // valid only during this call, so queued deliveries work on a copy.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TWaveStyleSignals::SignalUpdatedWaveStyleCondition()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

/****************************************************************************
** Meta object code from reading C++ file 'TStyleSignals.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/preferences/TStyleSignals.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TStyleSignals.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

// Implements the signal side of TStyleSignals, a QObject that announces style changes through
// three signals. The first two have the same names and signatures as those of TWaveStyleSignals,
// but the classes are unrelated in Qt's type system, and a connection to one does not receive from
// the other. Emission goes from a signal body to QMetaObject::activate, while calls by id enter
// through qt_metacall and reach qt_static_metacall. The numbers 0 to 2 are the shared key between
// the tables, the dispatcher and the signal bodies.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TStyleSignals_t {
    QByteArrayData data[7];
    // The final string begins at 85 with 26 characters, which with its NUL gives 85 + 26 + 1 = 112
    // bytes.
    char stringdata0[112];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TStyleSignals_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
// Each ofs is the previous one plus that string's length and its NUL: "TStyleSignals" has 13
// characters, so string 1 starts at 14, and its 22 characters put string 2 at 37.
static const qt_meta_stringdata_TStyleSignals_t qt_meta_stringdata_TStyleSignals = {
    {
QT_MOC_LITERAL(0, 0, 13), // "TStyleSignals"
QT_MOC_LITERAL(1, 14, 22), // "SignalUpdatedWaveStyle"
QT_MOC_LITERAL(2, 37, 0), // ""
QT_MOC_LITERAL(3, 38, 7), // "EChange"
QT_MOC_LITERAL(4, 46, 6), // "change"
QT_MOC_LITERAL(5, 53, 31), // "SignalUpdatedWaveStyleCondition"
QT_MOC_LITERAL(6, 85, 26) // "SignalUpdatedMontageColors"

    },
    "TStyleSignals\0SignalUpdatedWaveStyle\0"
    "\0EChange\0change\0SignalUpdatedWaveStyleCondition\0"
    "SignalUpdatedMontageColors"
};
#undef QT_MOC_LITERAL

// Three method rows of five integers put the parameters at 14 + 3 * 5 = 29. Signal 0 takes three
// entries and the others one each, hence the starts 29, 32 and 33. Flag 0x06 combines public
// access (0x02) with the signal kind (0x04).
static const uint qt_meta_data_TStyleSignals[] = {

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
       5,    0,   32,    2, 0x06 /* Public */,
       6,    0,   33,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void,
    QMetaType::Void,

       0        // eod
};

void TStyleSignals::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The cast is unchecked, so the caller must pass an object that really is a TStyleSignals;
        // qt_metacall does so by passing this.
        auto *_t = static_cast<TStyleSignals *>(_o);
        (void)_t;
        switch (_id) {
        // _a[1] points to the first argument, as _a[0] is kept for a return value. The EChange is
        // read through that pointer, so the stored type has to be exactly EChange.
        case 0: _t->SignalUpdatedWaveStyle((*reinterpret_cast< EChange(*)>(_a[1]))); break;
        case 1: _t->SignalUpdatedWaveStyleCondition(); break;
        case 2: _t->SignalUpdatedMontageColors(); break;
        default: ;
        }
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // Signals 1 and 2 have no arguments and fall to the default, which answers -1.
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
            using _t = void (TStyleSignals::*)(EChange );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TStyleSignals::SignalUpdatedWaveStyle)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TStyleSignals::*)();
            // Signals 1 and 2 share one signature, so the type alone cannot tell them apart; the
            // comparison of the member address decides.
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TStyleSignals::SignalUpdatedWaveStyleCondition)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TStyleSignals::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TStyleSignals::SignalUpdatedMontageColors)) {
                *result = 2;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TStyleSignals::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TStyleSignals.data,
    qt_meta_data_TStyleSignals,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TStyleSignals::metaObject() const
{
    // Since the method is virtual, a caller holding a plain QObject pointer still gets the table
    // of the actual class.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TStyleSignals::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TStyleSignals.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int TStyleSignals::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    // Stops once QObject has claimed the id, since negative values would also satisfy the range
    // tests below.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        // The subtraction equals the method count in the integer table. A remainder of 2 emits the
        // last signal and returns -1; 3 is out of range here and leaves 0, the first id of a
        // subclass.
        _id -= 3;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 3)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 3;
    }
    return _id;
}

// SIGNAL 0
void TStyleSignals::SignalUpdatedWaveStyle(EChange _t1)
{
    // std::addressof gets the true address even if the type overloads the & operator, and the
    // const_cast is needed because the array holds plain void pointers.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TStyleSignals::SignalUpdatedWaveStyleCondition()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void TStyleSignals::SignalUpdatedMontageColors()
{
    // The number is local to this class; activate adds the offset of inherited signals by way of
    // staticMetaObject. No argument array is needed for an empty parameter list.
    QMetaObject::activate(this, &staticMetaObject, 2, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

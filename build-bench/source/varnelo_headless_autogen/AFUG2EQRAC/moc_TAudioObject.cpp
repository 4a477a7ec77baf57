/****************************************************************************
** Meta object code from reading C++ file 'TAudioObject.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../source/documents/TAudioObject.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TAudioObject.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

// Connects TAudioObject, a TDocument with several further base classes, to Qt's signal, slot and
// cast machinery. Its twelve signals have bodies here that pass their number and argument pointers
// to QMetaObject::activate; the one slot, _ToggleUseMasterSection, is only called from here. Calls
// by id go through TDocument first, then through qt_metacall to qt_static_metacall. Signals hold
// the numbers 0 to 11 and the slot 12, and this order must be the same in the integer table, the
// switch, the address search and the signal bodies.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TAudioObject_t {
    // 25 headers cover the class, method, parameter and type names. A string used more than once
    // is stored once: "document" serves as a parameter name in both signals 2 and 3.
    QByteArrayData data[25];
    // The last string starts at 401 with 23 characters, so the block ends after 401 + 23 + 1 = 425
    // bytes.
    char stringdata0[425];
};
// The idx argument has to equal the position of the entry in the data array. A wrong value would
// shift the computed offset by whole headers, and the name would be read from the wrong place.
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TAudioObject_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TAudioObject_t qt_meta_stringdata_TAudioObject = {
    {
QT_MOC_LITERAL(0, 0, 12), // "TAudioObject"
QT_MOC_LITERAL(1, 13, 22), // "SignalUseMasterSection"
QT_MOC_LITERAL(2, 36, 0), // ""
QT_MOC_LITERAL(3, 37, 13), // "SignalNewSize"
QT_MOC_LITERAL(4, 51, 26), // "SignalUpdatedSelectedRange"
QT_MOC_LITERAL(5, 78, 19), // "const TAudioObject*"
QT_MOC_LITERAL(6, 98, 8), // "document"
QT_MOC_LITERAL(7, 107, 11), // "BUserAction"
QT_MOC_LITERAL(8, 119, 10), // "userAction"
QT_MOC_LITERAL(9, 130, 23), // "SignalNewCursorPosition"
QT_MOC_LITERAL(10, 154, 10), // "userIntent"
QT_MOC_LITERAL(11, 165, 25), // "SignalPossibleStyleSwitch"
QT_MOC_LITERAL(12, 191, 23), // "SignalUpdatedSampleRate"
QT_MOC_LITERAL(13, 215, 22), // "SignalUpdatedBitFormat"
QT_MOC_LITERAL(14, 238, 21), // "SignalUpdatedChannels"
QT_MOC_LITERAL(15, 260, 28), // "SignalUpdatedPlaybackPattern"
QT_MOC_LITERAL(16, 289, 18), // "SignalMarkerUpdate"
QT_MOC_LITERAL(17, 308, 31), // "SignalStoredMasterSectionPreset"
QT_MOC_LITERAL(18, 340, 6), // "stored"
QT_MOC_LITERAL(19, 347, 22), // "SignalViewNotification"
QT_MOC_LITERAL(20, 370, 4), // "hint"
QT_MOC_LITERAL(21, 375, 7), // "frame_t"
QT_MOC_LITERAL(22, 383, 5), // "value"
QT_MOC_LITERAL(23, 389, 11), // "secondValue"
QT_MOC_LITERAL(24, 401, 23) // "_ToggleUseMasterSection"

    },
    "TAudioObject\0SignalUseMasterSection\0"
    "\0SignalNewSize\0SignalUpdatedSelectedRange\0"
    "const TAudioObject*\0document\0BUserAction\0"
    "userAction\0SignalNewCursorPosition\0"
    "userIntent\0SignalPossibleStyleSwitch\0"
    "SignalUpdatedSampleRate\0SignalUpdatedBitFormat\0"
    "SignalUpdatedChannels\0"
    "SignalUpdatedPlaybackPattern\0"
    "SignalMarkerUpdate\0SignalStoredMasterSectionPreset\0"
    "stored\0SignalViewNotification\0hint\0"
    "frame_t\0value\0secondValue\0"
    "_ToggleUseMasterSection"
};
#undef QT_MOC_LITERAL

// With 13 methods the parameters start at 14 + 13 * 5 = 79. A method with n arguments takes 1 + 2n
// entries: signal 2 with two arguments runs from 81 to 85, and signal 11 with three runs from 100
// to 106, which leaves 107 for the slot. Signals come first and signalCount is 12, so row 12 is
// the slot; its flag 0x0a is public access (0x02) plus the slot kind (0x08).
static const uint qt_meta_data_TAudioObject[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
      13,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
      12,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    0,   79,    2, 0x06 /* Public */,
       3,    0,   80,    2, 0x06 /* Public */,
       4,    2,   81,    2, 0x06 /* Public */,
       9,    2,   86,    2, 0x06 /* Public */,
      11,    0,   91,    2, 0x06 /* Public */,
      12,    0,   92,    2, 0x06 /* Public */,
      13,    0,   93,    2, 0x06 /* Public */,
      14,    0,   94,    2, 0x06 /* Public */,
      15,    0,   95,    2, 0x06 /* Public */,
      16,    0,   96,    2, 0x06 /* Public */,
      17,    1,   97,    2, 0x06 /* Public */,
      19,    3,  100,    2, 0x06 /* Public */,

 // slots: name, argc, parameters, tag, flags
      24,    0,  107,    2, 0x0a /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, 0x80000000 | 5, 0x80000000 | 7,    6,    8,
    QMetaType::Void, 0x80000000 | 5, 0x80000000 | 7,    6,   10,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void,
    QMetaType::Void, QMetaType::Bool,   18,
    QMetaType::Void, QMetaType::Int, 0x80000000 | 21, 0x80000000 | 21,   20,   22,   23,

 // slots: parameters
    QMetaType::Void,

       0        // eod
};

void TAudioObject::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TAudioObject *>(_o);
        (void)_t;
        // Reached for calls by id, for example from QMetaObject::invokeMethod or a string-based
        // connection. Cases 0 to 11 emit a signal, while case 12 runs an ordinary member function.
        switch (_id) {
        case 0: _t->SignalUseMasterSection(); break;
        case 1: _t->SignalNewSize(); break;
        // The argument is itself a pointer, so _a[1] is the address of a pointer and is
        // dereferenced once to get the TAudioObject pointer.
        case 2: _t->SignalUpdatedSelectedRange((*reinterpret_cast< const TAudioObject*(*)>(_a[1])),(*reinterpret_cast< BUserAction(*)>(_a[2]))); break;
        case 3: _t->SignalNewCursorPosition((*reinterpret_cast< const TAudioObject*(*)>(_a[1])),(*reinterpret_cast< BUserAction(*)>(_a[2]))); break;
        case 4: _t->SignalPossibleStyleSwitch(); break;
        case 5: _t->SignalUpdatedSampleRate(); break;
        case 6: _t->SignalUpdatedBitFormat(); break;
        case 7: _t->SignalUpdatedChannels(); break;
        case 8: _t->SignalUpdatedPlaybackPattern(); break;
        case 9: _t->SignalMarkerUpdate(); break;
        case 10: _t->SignalStoredMasterSectionPreset((*reinterpret_cast< bool(*)>(_a[1]))); break;
        // Arguments are read in declaration order from _a[1] to _a[3]. The casts must agree with
        // the types of the signal, as nothing checks the stored data at run time.
        case 11: _t->SignalViewNotification((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< frame_t(*)>(_a[2])),(*reinterpret_cast< frame_t(*)>(_a[3]))); break;
        case 12: _t->_ToggleUseMasterSection(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUseMasterSection)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalNewSize)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)(TAudioObject const * , BUserAction );
            // The alias spells out the full signature so that static_cast selects the matching
            // overload. Signal 3 has the same signature, and only the address comparison separates
            // the two.
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUpdatedSelectedRange)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)(TAudioObject const * , BUserAction );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalNewCursorPosition)) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalPossibleStyleSwitch)) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUpdatedSampleRate)) {
                *result = 5;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUpdatedBitFormat)) {
                *result = 6;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUpdatedChannels)) {
                *result = 7;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalUpdatedPlaybackPattern)) {
                *result = 8;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalMarkerUpdate)) {
                *result = 9;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalStoredMasterSectionPreset)) {
                *result = 10;
                return;
            }
        }
        {
            using _t = void (TAudioObject::*)(int , frame_t , frame_t );
            // Last candidate in the search. If this fails too, *result is left unwritten, and the
            // caller must have set it beforehand to recognise a miss.
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TAudioObject::SignalViewNotification)) {
                *result = 11;
                return;
            }
        }
    }
}

// The parent link is TDocument, so its methods are found through this object and take lower
// absolute ids than the ones declared here. The other base classes do not appear in this chain.
QT_INIT_METAOBJECT const QMetaObject TAudioObject::staticMetaObject = { {
    QMetaObject::SuperData::link<TDocument::staticMetaObject>(),
    qt_meta_stringdata_TAudioObject.data,
    qt_meta_data_TAudioObject,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TAudioObject::metaObject() const
{
    // d_ptr is qualified with QObject because that is where it is declared, which keeps the name
    // clear of members with the same name in other bases.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TAudioObject::qt_metacast(const char *_clname)
{
    // Covers all the comparisons below, none of which accepts a null name.
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TAudioObject.stringdata0))
        return static_cast<void*>(this);
    // The additional bases are not part of the meta object chain, so they are compared by literal
    // name. The static_cast matters here: a second base usually lies at a different address within
    // the object, and the cast moves the pointer there. The caller must convert the returned void
    // pointer back to exactly the type it named.
    if (!strcmp(_clname, "TSamplePattern"))
        return static_cast< TSamplePattern*>(this);
    if (!strcmp(_clname, "TMultithreadedObjectIndirect"))
        return static_cast< TMultithreadedObjectIndirect*>(this);
    if (!strcmp(_clname, "TEventSubscriber"))
        return static_cast< TEventSubscriber*>(this);
    if (!strcmp(_clname, "IAudioFileClient"))
        return static_cast< IAudioFileClient*>(this);
    // Names not matched so far, such as "TDocument" or "QObject", are left to the primary base and
    // its own parents.
    return TDocument::qt_metacast(_clname);
}

int TAudioObject::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // The base must run first, since it turns the absolute id into one relative to this class by
    // removing the inherited methods.
    _id = TDocument::qt_metacall(_c, _id, _a);
    // Negative means that TDocument or one of its parents has dealt with the call, so its result
    // must not be touched.
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The limit is 13, not 12, because the slot counts as a method as well. A remainder of 12
        // runs the slot and returns -1; 13 runs nothing and returns 0.
        if (_id < 13)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 13;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // The static dispatcher has no branch for type registration, so the answer -1 is written
        // here for all 13 methods. A queued connection can carry BUserAction or frame_t only if
        // the type is made known to Qt's meta-type system by other means.
        if (_id < 13)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 13;
    }
    return _id;
}

// SIGNAL 0
void TAudioObject::SignalUseMasterSection()
{
    // Directly connected receivers run before activate returns, so the emitting code must be ready
    // for changes they make.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void TAudioObject::SignalNewSize()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void TAudioObject::SignalUpdatedSelectedRange(TAudioObject const * _t1, BUserAction _t2)
{
    // Element 1 holds the address of the parameter _t1, not the document pointer itself, which
    // matches the extra dereference in the dispatcher. A queued delivery copies only the pointer,
    // so the document has to outlive it.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void TAudioObject::SignalNewCursorPosition(TAudioObject const * _t1, BUserAction _t2)
{
    // Same argument layout as signal 2; only the number 3 makes activate choose a different list
    // of connections.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void TAudioObject::SignalPossibleStyleSwitch()
{
    QMetaObject::activate(this, &staticMetaObject, 4, nullptr);
}

// SIGNAL 5
void TAudioObject::SignalUpdatedSampleRate()
{
    QMetaObject::activate(this, &staticMetaObject, 5, nullptr);
}

// SIGNAL 6
void TAudioObject::SignalUpdatedBitFormat()
{
    QMetaObject::activate(this, &staticMetaObject, 6, nullptr);
}

// SIGNAL 7
void TAudioObject::SignalUpdatedChannels()
{
    QMetaObject::activate(this, &staticMetaObject, 7, nullptr);
}

// SIGNAL 8
void TAudioObject::SignalUpdatedPlaybackPattern()
{
    QMetaObject::activate(this, &staticMetaObject, 8, nullptr);
}

// SIGNAL 9
void TAudioObject::SignalMarkerUpdate()
{
    QMetaObject::activate(this, &staticMetaObject, 9, nullptr);
}

// SIGNAL 10
void TAudioObject::SignalStoredMasterSectionPreset(bool _t1)
{
    // Even a bool is passed by address, so that one array of void pointers suits arguments of any
    // size.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 10, _a);
}

// SIGNAL 11
void TAudioObject::SignalViewNotification(int _t1, frame_t _t2, frame_t _t3)
{
    // Four entries for three arguments: the null return slot, then the addresses of the int and
    // the two frame_t values, in the order in which the dispatcher reads them.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 11, _a);
}
// Pairs with the push at the top and must stay after the last definition, so that the warning
// settings in force before are back for whatever follows.
QT_WARNING_POP
QT_END_MOC_NAMESPACE

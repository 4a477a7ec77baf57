/****************************************************************************
** Meta object code from reading C++ file 'TCommandLineParser.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../../platform/ambrel/TCommandLineParser.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TCommandLineParser.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

// Gives TCommandLineParser its Qt reflection data and the bodies of its seven signals. A string
// table and an integer table describe the signals, and staticMetaObject joins them with the
// dispatcher. Emitting a signal packs pointers to its arguments and hands them to
// QMetaObject::activate with the signal's local index; a call by index arrives through
// qt_metacall, which lets QObject take its share first and passes the rest to qt_static_metacall.
// The indices 0 to 6 must mean the same signal in the table, the dispatcher and the bodies, so a
// change belongs in the header, followed by a new moc run.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TCommandLineParser_t {
    // Headers and text must stay in one object, because each header finds its text by a distance
    // from itself. The size 237 is the last string's offset 229 plus its 7 characters and the
    // closing zero.
    QByteArrayData data[15];
    char stringdata0[237];
};
// Turns a position in the text into a distance from header idx. With headers of 24 bytes, the 15
// of them take 360; for idx 1 and ofs 19 the distance is 360 + 19 - 24 = 355, and header 1, itself
// at byte 24, reaches byte 379, which is 360 + 19.
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TCommandLineParser_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
// Each offset is the previous one plus its length plus one for the zero: 0 + 18 + 1 = 19, then 19
// + 18 + 1 = 38. Entry 2 is the empty string, which every signal row below names as its tag.
static const qt_meta_stringdata_TCommandLineParser_t qt_meta_stringdata_TCommandLineParser = {
    {
QT_MOC_LITERAL(0, 0, 18), // "TCommandLineParser"
QT_MOC_LITERAL(1, 19, 18), // "SignalStartParsing"
QT_MOC_LITERAL(2, 38, 0), // ""
QT_MOC_LITERAL(3, 39, 17), // "SignalSwitchFound"
QT_MOC_LITERAL(4, 57, 4), // "name"
QT_MOC_LITERAL(5, 62, 20), // "ECommandLineResults*"
QT_MOC_LITERAL(6, 83, 7), // "results"
QT_MOC_LITERAL(7, 91, 20), // "SignalParameterFound"
QT_MOC_LITERAL(8, 112, 5), // "value"
QT_MOC_LITERAL(9, 118, 27), // "SignalTaglessParameterFound"
QT_MOC_LITERAL(10, 146, 30), // "SignalAllTaglessParameterFound"
QT_MOC_LITERAL(11, 177, 6), // "values"
QT_MOC_LITERAL(12, 184, 27), // "SignalEndSuccessfullParsing"
QT_MOC_LITERAL(13, 212, 16), // "SignalParseError"
QT_MOC_LITERAL(14, 229, 7) // "message"

    },
    "TCommandLineParser\0SignalStartParsing\0"
    "\0SignalSwitchFound\0name\0ECommandLineResults*\0"
    "results\0SignalParameterFound\0value\0"
    "SignalTaglessParameterFound\0"
    "SignalAllTaglessParameterFound\0values\0"
    "SignalEndSuccessfullParsing\0"
    "SignalParseError\0message"
};
#undef QT_MOC_LITERAL

// Names are given as indices into the string table. The header takes 14 integers and the seven
// signals five each, so the parameters begin at 14 + 35 = 49, as the first row says. A parameter
// row holds the return type, then the argument types, then their names, or 1 + 2 * argc integers:
// SignalSwitchFound at 50 takes five, so the next starts at 55. The bit 0x80000000 marks a type
// known only by name, here string 5.
static const uint qt_meta_data_TCommandLineParser[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       7,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       7,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    0,   49,    2, 0x06 /* Public */,
       3,    2,   50,    2, 0x06 /* Public */,
       7,    3,   55,    2, 0x06 /* Public */,
       9,    2,   62,    2, 0x06 /* Public */,
      10,    1,   67,    2, 0x06 /* Public */,
      12,    0,   70,    2, 0x06 /* Public */,
      13,    1,   71,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void,
    QMetaType::Void, QMetaType::QString, 0x80000000 | 5,    4,    6,
    QMetaType::Void, QMetaType::QString, QMetaType::QVariant, 0x80000000 | 5,    4,    8,    6,
    QMetaType::Void, QMetaType::QString, QMetaType::QVariant,    4,    8,
    QMetaType::Void, QMetaType::QStringList,   11,
    QMetaType::Void,
    QMetaType::Void, QMetaType::QString,   14,

       0        // eod
};

// Serves two requests, calling a signal by its local index and finding the index of a signal from
// its member pointer; others are ignored.
void TCommandLineParser::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        // The cast is unchecked, so the caller must pass a TCommandLineParser. In the
        // IndexOfMethod branch _o is not used.
        auto *_t = static_cast<TCommandLineParser *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalStartParsing(); break;
        // _a[0] is the place for a return value, so arguments start at _a[1]. Each entry points to
        // the argument, hence the pointer to a pointer for ECommandLineResults*.
        case 1: _t->SignalSwitchFound((*reinterpret_cast< const QString(*)>(_a[1])),(*reinterpret_cast< ECommandLineResults*(*)>(_a[2]))); break;
        case 2: _t->SignalParameterFound((*reinterpret_cast< const QString(*)>(_a[1])),(*reinterpret_cast< const QVariant(*)>(_a[2])),(*reinterpret_cast< ECommandLineResults*(*)>(_a[3]))); break;
        case 3: _t->SignalTaglessParameterFound((*reinterpret_cast< const QString(*)>(_a[1])),(*reinterpret_cast< const QVariant(*)>(_a[2]))); break;
        case 4: _t->SignalAllTaglessParameterFound((*reinterpret_cast< const QStringList(*)>(_a[1]))); break;
        case 5: _t->SignalEndSuccessfullParsing(); break;
        case 6: _t->SignalParseError((*reinterpret_cast< const QString(*)>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // _a[0] receives the index and _a[1] points to the member pointer sought. Without a match
        // *result stays as the caller set it.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TCommandLineParser::*)();
            // The alias in each block fixes the exact signature for the comparison. This signal
            // and SignalEndSuccessfullParsing share one type, so only their addresses tell them
            // apart.
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalStartParsing)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)(QString const & , ECommandLineResults * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalSwitchFound)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)(QString const & , QVariant const & , ECommandLineResults * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalParameterFound)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)(QString const & , QVariant const & );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalTaglessParameterFound)) {
                *result = 3;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)(QStringList const & );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalAllTaglessParameterFound)) {
                *result = 4;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalEndSuccessfullParsing)) {
                *result = 5;
                return;
            }
        }
        {
            using _t = void (TCommandLineParser::*)(QString const & );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TCommandLineParser::SignalParseError)) {
                *result = 6;
                return;
            }
        }
    }
}

// The link to QObject's meta object lets lookups go on to inherited members.
QT_INIT_METAOBJECT const QMetaObject TCommandLineParser::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TCommandLineParser.data,
    qt_meta_data_TCommandLineParser,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TCommandLineParser::metaObject() const
{
    // A dynamic meta object installed on this instance takes precedence over the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TCommandLineParser::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    // The class name is the first string in the text, and its closing zero ends the comparison
    // there. Other names are passed up to QObject.
    if (!strcmp(_clname, qt_meta_stringdata_TCommandLineParser.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int TCommandLineParser::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject handles its own methods first and takes their number off _id. A negative result
    // means that the call is done; otherwise _id now counts from this class's first signal.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 7)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracted even after a call was handled, so that a subclass can go on in the same way:
        // 2 runs SignalParameterFound and returns -5, which reads as done, while 9 becomes 2 for
        // the subclass.
        _id -= 7;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        // -1 reports that no argument type can be registered from here, ECommandLineResults*
        // included.
        if (_id < 7)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 7;
    }
    return _id;
}

// SIGNAL 0
void TCommandLineParser::SignalStartParsing()
{
    // With no arguments and no return value, there is no array to pass.
    QMetaObject::activate(this, &staticMetaObject, 0, nullptr);
}

// SIGNAL 1
void TCommandLineParser::SignalSwitchFound(QString const & _t1, ECommandLineResults * _t2)
{
    // The first entry is null because the signal returns nothing. The second argument is passed as
    // the address of the pointer _t2, so directly connected receivers all get the same
    // ECommandLineResults object and can write to it. The addresses refer to this call's
    // parameters and hold only until it returns.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}

// SIGNAL 2
void TCommandLineParser::SignalParameterFound(QString const & _t1, QVariant const & _t2, ECommandLineResults * _t3)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void TCommandLineParser::SignalTaglessParameterFound(QString const & _t1, QVariant const & _t2)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))) };
    QMetaObject::activate(this, &staticMetaObject, 3, _a);
}

// SIGNAL 4
void TCommandLineParser::SignalAllTaglessParameterFound(QStringList const & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    // The number is local to this class and must match the signal's row in the integer table and
    // its case in qt_static_metacall; a wrong one would wake the receivers of another signal.
    QMetaObject::activate(this, &staticMetaObject, 4, _a);
}

// SIGNAL 5
void TCommandLineParser::SignalEndSuccessfullParsing()
{
    QMetaObject::activate(this, &staticMetaObject, 5, nullptr);
}

// SIGNAL 6
void TCommandLineParser::SignalParseError(QString const & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 6, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

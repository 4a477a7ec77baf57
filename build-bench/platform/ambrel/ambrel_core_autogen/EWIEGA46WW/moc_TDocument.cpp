/****************************************************************************
** Meta object code from reading C++ file 'TDocument.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../../platform/ambrel/TDocument.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TDocument.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TDocument_t {
    QByteArrayData data[11];
    char stringdata0[116];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TDocument_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TDocument_t qt_meta_stringdata_TDocument = {
    {
QT_MOC_LITERAL(0, 0, 9), // "TDocument"
QT_MOC_LITERAL(1, 10, 14), // "SignalViewHint"
QT_MOC_LITERAL(2, 25, 0), // ""
QT_MOC_LITERAL(3, 26, 4), // "hint"
QT_MOC_LITERAL(4, 31, 5), // "first"
QT_MOC_LITERAL(5, 37, 6), // "second"
QT_MOC_LITERAL(6, 44, 8), // "skipView"
QT_MOC_LITERAL(7, 53, 17), // "SignalDataChanged"
QT_MOC_LITERAL(8, 71, 19), // "SignalChangedStatus"
QT_MOC_LITERAL(9, 91, 7), // "changed"
QT_MOC_LITERAL(10, 99, 16) // "SignalViewTitles"

    },
    "TDocument\0SignalViewHint\0\0hint\0first\0"
    "second\0skipView\0SignalDataChanged\0"
    "SignalChangedStatus\0changed\0"
    "SignalViewTitles"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TDocument[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       4,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       4,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    4,   34,    2, 0x06 /* Public */,
       7,    0,   43,    2, 0x06 /* Public */,
       8,    1,   44,    2, 0x06 /* Public */,
      10,    0,   47,    2, 0x06 /* Public */,

 // signals: parameters
    QMetaType::Void, QMetaType::Int, QMetaType::LongLong, QMetaType::LongLong, QMetaType::QObjectStar,    3,    4,    5,    6,
    QMetaType::Void,
    QMetaType::Void, QMetaType::Bool,    9,
    QMetaType::Void,

       0        // eod
};

void TDocument::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TDocument *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalViewHint((*reinterpret_cast< int(*)>(_a[1])),(*reinterpret_cast< qint64(*)>(_a[2])),(*reinterpret_cast< qint64(*)>(_a[3])),(*reinterpret_cast< QObject*(*)>(_a[4]))); break;
        case 1: _t->SignalDataChanged(); break;
        case 2: _t->SignalChangedStatus((*reinterpret_cast< bool(*)>(_a[1]))); break;
        case 3: _t->SignalViewTitles(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TDocument::*)(int , qint64 , qint64 , QObject * );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocument::SignalViewHint)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TDocument::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocument::SignalDataChanged)) {
                *result = 1;
                return;
            }
        }
        {
            using _t = void (TDocument::*)(bool );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocument::SignalChangedStatus)) {
                *result = 2;
                return;
            }
        }
        {
            using _t = void (TDocument::*)();
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocument::SignalViewTitles)) {
                *result = 3;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TDocument::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TDocument.data,
    qt_meta_data_TDocument,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TDocument::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TDocument::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TDocument.stringdata0))
        return static_cast<void*>(this);
    if (!strcmp(_clname, "TControllableParameterProxy"))
        return static_cast< TControllableParameterProxy*>(this);
    return QObject::qt_metacast(_clname);
}

int TDocument::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 4)
            qt_static_metacall(this, _c, _id, _a);
        _id -= 4;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 4)
            *reinterpret_cast<int*>(_a[0]) = -1;
        _id -= 4;
    }
    return _id;
}

// SIGNAL 0
void TDocument::SignalViewHint(int _t1, qint64 _t2, qint64 _t3, QObject * _t4)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t2))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t3))), const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t4))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TDocument::SignalDataChanged()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}

// SIGNAL 2
void TDocument::SignalChangedStatus(bool _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 2, _a);
}

// SIGNAL 3
void TDocument::SignalViewTitles()
{
    QMetaObject::activate(this, &staticMetaObject, 3, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

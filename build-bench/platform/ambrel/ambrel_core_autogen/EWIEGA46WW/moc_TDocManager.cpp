/****************************************************************************
** Meta object code from reading C++ file 'TDocManager.h'
**
** Created by: The Qt Meta Object Compiler version 67 (Qt 5.15.8)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../../platform/ambrel/TDocManager.h"
#include <QtCore/qbytearray.h>
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'TDocManager.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 67
#error "This file was generated using the moc from 5.15.8. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
struct qt_meta_stringdata_TDocManager_t {
    QByteArrayData data[8];
    char stringdata0[105];
};
#define QT_MOC_LITERAL(idx, ofs, len) \
    Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(len, \
    qptrdiff(offsetof(qt_meta_stringdata_TDocManager_t, stringdata0) + ofs \
        - idx * sizeof(QByteArrayData)) \
    )
static const qt_meta_stringdata_TDocManager_t qt_meta_stringdata_TDocManager = {
    {
QT_MOC_LITERAL(0, 0, 11), // "TDocManager"
QT_MOC_LITERAL(1, 12, 23), // "SignalDestroyedDocument"
QT_MOC_LITERAL(2, 36, 0), // ""
QT_MOC_LITERAL(3, 37, 10), // "TDocument&"
QT_MOC_LITERAL(4, 48, 8), // "document"
QT_MOC_LITERAL(5, 57, 33), // "SignalDocumentUpdatedChangeSt..."
QT_MOC_LITERAL(6, 91, 2), // "id"
QT_MOC_LITERAL(7, 94, 10) // "_DeleteDoc"

    },
    "TDocManager\0SignalDestroyedDocument\0"
    "\0TDocument&\0document\0"
    "SignalDocumentUpdatedChangeStatus\0id\0"
    "_DeleteDoc"
};
#undef QT_MOC_LITERAL

static const uint qt_meta_data_TDocManager[] = {

 // content:
       8,       // revision
       0,       // classname
       0,    0, // classinfo
       3,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       2,       // signalCount

 // signals: name, argc, parameters, tag, flags
       1,    1,   29,    2, 0x06 /* Public */,
       5,    1,   32,    2, 0x06 /* Public */,

 // slots: name, argc, parameters, tag, flags
       7,    1,   35,    2, 0x0a /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void, QMetaType::QUuid,    6,

 // slots: parameters
    QMetaType::Void, QMetaType::QByteArray,    6,

       0        // eod
};

void TDocManager::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<TDocManager *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->SignalDestroyedDocument((*reinterpret_cast< TDocument(*)>(_a[1]))); break;
        case 1: _t->SignalDocumentUpdatedChangeStatus((*reinterpret_cast< const QUuid(*)>(_a[1]))); break;
        case 2: _t->_DeleteDoc((*reinterpret_cast< const QByteArray(*)>(_a[1]))); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (TDocManager::*)(TDocument & );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocManager::SignalDestroyedDocument)) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (TDocManager::*)(QUuid const & );
            if (*reinterpret_cast<_t *>(_a[1]) == static_cast<_t>(&TDocManager::SignalDocumentUpdatedChangeStatus)) {
                *result = 1;
                return;
            }
        }
    }
}

QT_INIT_METAOBJECT const QMetaObject TDocManager::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_TDocManager.data,
    qt_meta_data_TDocManager,
    qt_static_metacall,
    nullptr,
    nullptr
} };


const QMetaObject *TDocManager::metaObject() const
{
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *TDocManager::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_TDocManager.stringdata0))
        return static_cast<void*>(this);
    return QObject::qt_metacast(_clname);
}

int TDocManager::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    _id = QObject::qt_metacall(_c, _id, _a);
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
void TDocManager::SignalDestroyedDocument(TDocument & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void TDocManager::SignalDocumentUpdatedChangeStatus(QUuid const & _t1)
{
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 1, _a);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE

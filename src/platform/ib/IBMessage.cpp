/*
 * Converts between Firebird message buffers and QVariant values. DescribeMessage reads statement
 * metadata into TIBColumnInfo records holding the type, offset and null offset. DecodeField uses
 * one record to pull a value out of a row buffer, and opens the blob when the field holds a blob
 * id. For parameters, TIBInputMessage::Build picks a TShape for each value with ShapeOf. It
 * rebuilds the metadata and buffer only when that list of shapes differs from the cached one, then
 * writes each value and its null indicator at the offsets of the rebuilt layout.
 */
#include "ib/IBMessage.h"

#include "ib/FbApi.h"
#include "ib/RawBytes.h"
#include "sys/Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace {

// Firebird character set ids, compared with TIBColumnInfo::CharSet.
constexpr unsigned KCharSetOctets = 1;
constexpr unsigned KCharSetUnicodeFss = 3;
constexpr unsigned KCharSetUtf8 = 4;
// Text whose UTF8 form is longer than this is sent as a text blob instead of a VARCHAR parameter.
constexpr unsigned KMaxVarCharBytes = 32765;
// Buffer size for reading blob segments and chunk size for writing them.
constexpr unsigned KBlobSegment = 32768;

double Scaled(qint64 value, int scale)
{
    static constexpr double KPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Divides by ten to the power of -scale, capped at 18; value 12345 with scale -2 gives 123.45.
    return static_cast<double>(value) / KPowers[std::min(-scale, 18)];
}

// A negative scale gives a double. Otherwise SMALLINT and INTEGER come back as qint32 and BIGINT
// as qint64.
QVariant Integer(qint64 value, int scale, bool wide)
{
    if (scale < 0)
        return Scaled(value, scale);
    if (wide)
        return QVariant::fromValue<qint64>(value);
    return static_cast<qint32>(value);
}

QDate DecodeDate(ISC_DATE date)
{
    unsigned year, month, day;
    fb::Util()->decodeDate(date, &year, &month, &day);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

QTime DecodeTime(ISC_TIME time)
{
    unsigned hours, minutes, seconds, fractions;
    fb::Util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    // Firebird time fractions are ten-thousandths of a second, so dividing by 10 gives
    // milliseconds: 12345 becomes 1234 ms.
    return QTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                 static_cast<int>(fractions / 10));
}

ISC_DATE EncodeDate(const QDate& date)
{
    return fb::Util()->encodeDate(static_cast<unsigned>(date.year()), static_cast<unsigned>(date.month()),
                                  static_cast<unsigned>(date.day()));
}

ISC_TIME EncodeTime(const QTime& time)
{
    // Milliseconds times 10 turn back into ten-thousandths.
    return fb::Util()->encodeTime(static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
                                  static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec()) * 10);
}

// CHAR columns of a multi-byte character set come back padded with blanks to their byte
// length; keep the declared number of characters, as a single-byte CHAR would give.
QString FixedText(const QString& text, int charLength)
{
    qsizetype end = text.size();
    qsizetype codePoints = text.toUcs4().size();
    // Only blanks beyond the declared character count are dropped. A UTF8 CHAR(3) holding "ab "
    // arrives as 12 bytes, or 12 code points, and loses 9 blanks, keeping its own third blank.
    while (codePoints > charLength && end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
        --codePoints;
    }
    return text.left(end);
}

} // namespace

bool TIBColumnInfo::IsText() const
{
    return Type == SQL_TEXT || Type == SQL_VARYING;
}

bool TIBColumnInfo::IsTextBlob() const
{
    return Type == SQL_BLOB && SubType == isc_blob_text;
}

int TIBColumnInfo::CharLength() const
{
    if (!IsText())
        return static_cast<int>(Length);
    // Bytes per character by character set are UTF8 4, UNICODE_FSS 3 and the rest 1, so a UTF8
    // CHAR(10) with Length 40 gives 10.
    const unsigned bytesPerChar = CharSet == KCharSetUtf8 ? 4 : CharSet == KCharSetUnicodeFss ? 3 : 1;
    return static_cast<int>(Length / bytesPerChar);
}

TIBMessageLayout DescribeMessage(IMessageMetadata* metadata)
{
    TIBMessageLayout layout;
    // Null metadata yields an empty layout with Length 0.
    if (!metadata)
        return layout;
    fb::Status status;
    fb::Call([&] {
        const unsigned count = metadata->getCount(&status);
        layout.Columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            TIBColumnInfo c;
            c.Name = QString::fromUtf8(metadata->getAlias(&status, i));
            c.Field = QString::fromUtf8(metadata->getField(&status, i));
            c.Relation = QString::fromUtf8(metadata->getRelation(&status, i));
            // Clears the low bit, which marks a nullable field, so Type compares equal to the
            // plain SQL_xxx codes.
            c.Type = metadata->getType(&status, i) & ~1u;
            c.SubType = metadata->getSubType(&status, i);
            c.Length = metadata->getLength(&status, i);
            c.Scale = metadata->getScale(&status, i);
            c.CharSet = metadata->getCharSet(&status, i);
            c.Offset = metadata->getOffset(&status, i);
            c.NullOffset = metadata->getNullOffset(&status, i);
            layout.Columns.push_back(std::move(c));
        }
        layout.Length = metadata->getMessageLength(&status);
    });
    return layout;
}

QByteArray ReadBlob(IAttachment* attachment, ITransaction* transaction, const unsigned char* blobId)
{
    fb::Status status;
    return fb::Call([&] {
        ISC_QUAD id = ReadRaw<ISC_QUAD>(blobId);
        fb::Ref<IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
        QByteArray data;
        char segment[KBlobSegment];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&status, sizeof segment, segment, &got);
            // RESULT_SEGMENT means the buffer filled before the segment ended and the rest
            // follows; any other result, such as no more data, ends the loop.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(segment, static_cast<qsizetype>(got));
        }
        blob->close(&status);
        blob.release(); // close() released the interface
        return data;
    });
}

QVariant DecodeText(const TIBColumnInfo& column, const char* bytes, qsizetype length)
{
    if (column.CharSet == KCharSetOctets)
        return QByteArray(bytes, length);
    return QString::fromUtf8(bytes, length);
}

QVariant DecodeBlob(const TIBColumnInfo& column, const char* bytes, qsizetype length)
{
    if (column.IsTextBlob())
        return QString::fromUtf8(bytes, length);
    return QByteArray(bytes, length);
}

QVariant DecodeValue(const TIBColumnInfo& column, const unsigned char* p)
{
    switch (column.Type) {
    case SQL_TEXT: {
        const QVariant text = DecodeText(column, reinterpret_cast<const char*>(p), column.Length);
        // Only text decoded as QString is trimmed; an OCTETS CHAR stays as raw bytes with its
        // padding.
        return text.typeId() == QMetaType::QString ? FixedText(text.toString(), column.CharLength()) : text;
    }
    case SQL_VARYING:
        // A VARCHAR field starts with a 2-byte length, followed by the bytes.
        return DecodeText(column, reinterpret_cast<const char*>(p + 2), ReadRaw<unsigned short>(p));
    case SQL_SHORT:
        return Integer(ReadRaw<short>(p), column.Scale, false);
    case SQL_LONG:
        return Integer(ReadRaw<ISC_LONG>(p), column.Scale, false);
    case SQL_INT64:
        return Integer(ReadRaw<ISC_INT64>(p), column.Scale, true);
    case SQL_FLOAT:
        return static_cast<double>(ReadRaw<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ReadRaw<double>(p);
    case SQL_TYPE_DATE:
        return DecodeDate(ReadRaw<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return DecodeTime(ReadRaw<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto stamp = ReadRaw<ISC_TIMESTAMP>(p);
        return QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time), Qt::UTC); // wall clock, no zone
    }
    case SQL_BOOLEAN:
        return ReadRaw<FB_BOOLEAN>(p) != 0;
    default:
        return {};
    }
}

QVariant DecodeField(const TIBColumnInfo& column, const unsigned char* buffer, IAttachment* attachment,
                     ITransaction* transaction)
{
    // The null indicator is a short at NullOffset; any non-zero value means null.
    if (ReadRaw<short>(buffer + column.NullOffset) != 0)
        return {};
    const unsigned char* p = buffer + column.Offset;
    if (column.Type != SQL_BLOB)
        return DecodeValue(column, p);
    // Without an attachment and a transaction the blob id cannot be opened, so the field reads as
    // null.
    if (!attachment || !transaction)
        return {};
    const QByteArray data = ReadBlob(attachment, transaction, p);
    return DecodeBlob(column, data.constData(), data.size());
}

TIBInputMessage::~TIBInputMessage()
{
    Reset();
}

void TIBInputMessage::Reset()
{
    // Gives up the metadata reference, so the next Build rebuilds everything.
    if (FMetadata)
        FMetadata->release();
    FMetadata = nullptr;
    FShapes.clear();
    FLayout = {};
    FBuffer.clear();
}

TIBInputMessage::TShape TIBInputMessage::ShapeOf(const TIBColumnInfo& declared, const QVariant& value)
{
    const TShape asDeclared{declared.Type, declared.SubType, declared.Length, declared.Scale, declared.CharSet};
    // Nulls carry no data and blobs are written as ids, so both keep the declared shape.
    if (value.isNull() || declared.Type == SQL_BLOB)
        return asDeclared;
    // The declared text length is the floor for text, so shorter strings on later executions give
    // the same shape and reuse the metadata.
    const unsigned textRoom = declared.IsText() ? declared.Length : 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {SQL_LONG, 0, sizeof(ISC_LONG), 0, 0};
    // UInt goes to BIGINT because values above 2147483647 do not fit INTEGER.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {SQL_INT64, 0, sizeof(ISC_INT64), 0, 0};
    case QMetaType::Bool:
        // A bool is sent as BOOLEAN only for a BOOLEAN parameter; otherwise it goes as INTEGER 0
        // or 1.
        return declared.Type == SQL_BOOLEAN ? asDeclared : TShape{SQL_LONG, 0, sizeof(ISC_LONG), 0, 0};
    case QMetaType::Double:
    case QMetaType::Float:
        return {SQL_DOUBLE, 0, sizeof(double), 0, 0};
    case QMetaType::QDate:
        return {SQL_TYPE_DATE, 0, sizeof(ISC_DATE), 0, 0};
    case QMetaType::QTime:
        return {SQL_TYPE_TIME, 0, sizeof(ISC_TIME), 0, 0};
    case QMetaType::QDateTime:
        return {SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), 0, 0};
    case QMetaType::QByteArray:
        return {SQL_VARYING, 0, std::max(textRoom, static_cast<unsigned>(value.toByteArray().size())), 0,
                KCharSetOctets};
    default: {
        const auto bytes = static_cast<unsigned>(value.toString().toUtf8().size());
        if (bytes > KMaxVarCharBytes)
            return {SQL_BLOB, isc_blob_text, sizeof(ISC_QUAD), 0, KCharSetUtf8};
        // The length is at least 1, so an empty string still makes a VARCHAR. For example, "ab"
        // against a UTF8 VARCHAR(10) of 40 bytes gets length 40.
        return {SQL_VARYING, 0, std::max({textRoom, bytes, 1u}), 0, KCharSetUtf8};
    }
    }
}

void TIBInputMessage::Rebuild(const std::vector<TShape>& shapes)
{
    if (FMetadata)
        FMetadata->release();
    FMetadata = nullptr;
    fb::Status status;
    fb::Call([&] {
        fb::Ref<IMetadataBuilder> builder(fb::Master()->getMetadataBuilder(&status, static_cast<unsigned>(shapes.size())));
        for (unsigned i = 0; i < shapes.size(); ++i) {
            const TShape& s = shapes[i];
            // Sets the nullable bit so the buffer's null indicators are honoured for every field.
            builder->setType(&status, i, s.Type | 1u);
            builder->setSubType(&status, i, s.SubType);
            builder->setLength(&status, i, s.Length);
            builder->setScale(&status, i, s.Scale);
            builder->setCharSet(&status, i, s.CharSet);
        }
        FMetadata = builder->getMetadata(&status);
    });
    // FLayout comes from the new metadata, so its offsets match it; the buffer starts zeroed, at
    // the message length.
    FShapes = shapes;
    FLayout = DescribeMessage(FMetadata);
    FBuffer = QByteArray(static_cast<qsizetype>(FLayout.Length), '\0');
}

namespace {

void WriteBlob(IAttachment* attachment, ITransaction* transaction, unsigned char* target, const QByteArray& data)
{
    fb::Status status;
    fb::Call([&] {
        ISC_QUAD id;
        fb::Ref<IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
        // Writes in chunks of at most KBlobSegment bytes, so 70000 bytes go as 32768, 32768 and
        // 4464.
        for (qsizetype at = 0; at < data.size(); at += KBlobSegment) {
            const qsizetype chunk = std::min<qsizetype>(KBlobSegment, data.size() - at);
            blob->putSegment(&status, static_cast<unsigned>(chunk), data.constData() + at);
        }
        blob->close(&status);
        // close() released the interface, as in ReadBlob, so the Ref must not release it again.
        blob.release();
        // The field receives the id of the new blob, not its contents.
        WriteRaw(target, id);
    });
}

void WriteText(unsigned char* target, const QByteArray& bytes)
{
    // Writes the length prefix, then the bytes. The field Length that ShapeOf chose is at least
    // the byte count, so the copy fits.
    WriteRaw(target, static_cast<unsigned short>(bytes.size()));
    std::memcpy(target + 2, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QByteArray BytesOf(const QVariant& value)
{
    // QByteArray values go as raw bytes; everything else goes as the UTF8 of its string form.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
}

} // namespace

void TIBInputMessage::Build(const TIBMessageLayout& declared, const std::vector<QVariant>& values,
                            IAttachment* attachment, ITransaction* transaction)
{
    std::vector<TShape> shapes;
    shapes.reserve(values.size());
    // Indexes declared.Columns by value position, so values must not outnumber the declared
    // parameters.
    for (size_t i = 0; i < values.size(); ++i)
        shapes.push_back(ShapeOf(declared.Columns[i], values[i]));
    // Shapes equal to the cached ones reuse the metadata, layout and buffer.
    if (!FMetadata || shapes != FShapes)
        Rebuild(shapes);

    auto* buffer = reinterpret_cast<unsigned char*>(FBuffer.data());
    for (size_t i = 0; i < values.size(); ++i) {
        const TIBColumnInfo& c = FLayout.Columns[i];
        const QVariant& v = values[i];
        // -1 marks null and 0 a value. The indicator is written for every field because the buffer
        // is reused between builds.
        WriteRaw<short>(buffer + c.NullOffset, v.isNull() ? -1 : 0);
        if (v.isNull())
            continue;
        unsigned char* p = buffer + c.Offset;
        // Switches on the rebuilt layout's type, which for a non-null value is the shape ShapeOf
        // chose, not the declared type.
        switch (c.Type) {
        case SQL_VARYING:
            WriteText(p, BytesOf(v));
            break;
        case SQL_BLOB:
            WriteBlob(attachment, transaction, p, BytesOf(v));
            break;
        case SQL_LONG:
            WriteRaw<ISC_LONG>(p, v.toInt());
            break;
        case SQL_INT64:
            WriteRaw<ISC_INT64>(p, v.toLongLong());
            break;
        case SQL_DOUBLE:
            WriteRaw<double>(p, v.toDouble());
            break;
        case SQL_BOOLEAN:
            WriteRaw<FB_BOOLEAN>(p, v.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_TYPE_DATE:
            WriteRaw(p, EncodeDate(v.toDate()));
            break;
        case SQL_TYPE_TIME:
            WriteRaw(p, EncodeTime(v.toTime()));
            break;
        case SQL_TIMESTAMP:
            WriteRaw(p, ISC_TIMESTAMP{EncodeDate(v.toDateTime().date()), EncodeTime(v.toDateTime().time())});
            break;
        default:
            throw EIBClientError(QStringLiteral("Unsupported parameter type %1").arg(c.Type));
        }
    }
}

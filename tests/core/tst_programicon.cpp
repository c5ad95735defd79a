// The program's icon comes from share/k7t-crm.svg through the resources and Qt's SVG
// plugins: a missing plugin or an unregistered resource leaves every window without it.
#include "core/Resources.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QtTest/QTest>

using namespace k7t;

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheBadgeAtEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 128, 300}) QTest::addRow("%d px", size) << size;
    }
    void drawsTheBadgeAtEverySize()
    {
        QFETCH(int, size);
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // Rounded corners, the badge's blue along its edge, white lettering in the middle.
        QVERIFY(image.pixelColor(0, 0).alpha() < 128);
        QCOMPARE(image.pixelColor(size / 2, 1).rgb(), QColor(0x0b, 0x4f, 0x8a).rgb());
        bool lettering = false;
        for (int x = 0; x < size && !lettering; ++x)
            lettering = image.pixelColor(x, size / 2).lightness() > 200;
        QVERIFY2(lettering, "no lettering across the middle");
    }
};

QTEST_MAIN(ProgramIconTest)
#include "tst_programicon.moc"

#pragma once
// The main() of a test executable whose tests show web pages: the web engine shares
// its OpenGL contexts with the application, which has to be set before the
// application object exists. Other tests use QTEST_MAIN.
#include <QApplication>
#include <QtTest/QTest>

#define K7T_TEST_MAIN_WITH_WEBENGINE(TestClass) \
    int main(int argc, char* argv[]) \
    { \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); \
        QApplication app(argc, argv); \
        TestClass test; \
        return QTest::qExec(&test, argc, argv); \
    }

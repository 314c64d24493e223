#pragma once
#ifndef OBJECTNAMENUMBER_H
#define OBJECTNAMENUMBER_H

class QObject;

// The first run of digits in the object name that converts to an int, else 0.
int ObjectNameNumber(const QObject* object);

// Sort order of numbered form widgets: true when a's number is smaller than b's.
bool CompareObjectNumber(const QObject* a, const QObject* b);

#endif // OBJECTNAMENUMBER_H

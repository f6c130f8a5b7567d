#pragma once
// Picture patterns for rising rows. A pattern's rows rise one by one in listed
// order, so once all have risen the first listed row is the highest.
// Built at load time (see model_tables.cpp); rows are never freed.

#include <initializer_list>
#include <utility>
#include <vector>

// One row of a pattern: the columns holding a block; the rest are holes.
class RowFormUp {
public:
    // The first `count` of `columns` (never more than given).
    RowFormUp(int count, std::initializer_list<int> columns);
    explicit RowFormUp(std::vector<int> columns) : columns(std::move(columns)) {}

    std::vector<int> columns;
};

class FormUp {
public:
    // Rows in rising order; a null entry ends the list.
    explicit FormUp(std::initializer_list<RowFormUp*> rows);
    FormUp(const FormUp&) = delete;
    FormUp& operator=(const FormUp&) = delete;

    std::vector<RowFormUp*> rows;  // in rising order
    int id;

    static std::vector<FormUp*> bagFormUp;  // construction order
    static FormUp FORM_UP_O, FORM_UP_M, FORM_UP_HEART, FORM_UP_STRAIGHT, FORM_UP_CARO, FORM_UP_ALL_COL,
        FORM_UP_T, FORM_UP_2, FORM_UP_TERRACE, FORM_UP_MOUNTAIN;
};

#pragma once
// Fixed sequences of piece shapes that the next-piece generator deals one
// after another. Built at load time (see model_tables.cpp).

#include <initializer_list>
#include <vector>

#include "model/element.h"

class FormElement {
public:
    // Pointers to the shape constants of element_shapes.h; a null entry ends the list.
    explicit FormElement(std::initializer_list<const Element::Type*> shapes);
    FormElement(const FormElement&) = delete;
    FormElement& operator=(const FormElement&) = delete;

    std::vector<const Element::Type*> shapes;  // dealing order

    static std::vector<FormElement*> bag;  // FORM_1 .. FORM_19
    static FormElement FORM_1, FORM_2, FORM_3, FORM_4, FORM_5, FORM_6, FORM_7, FORM_8, FORM_9, FORM_10,
        FORM_11, FORM_12, FORM_13, FORM_14, FORM_15, FORM_16, FORM_17, FORM_18, FORM_19;
};

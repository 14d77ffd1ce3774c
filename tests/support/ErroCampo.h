#pragma once
// Expects a call to be refused with EnField on the given field and message.

#include "framework/messages/Excecoes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace fw::teste {

inline void EsperarErroCampo(const std::function<void()>& fn, const std::string& campo,
                             std::string_view mensagem) {
    try {
        fn();
        ADD_FAILURE() << "sem erro; esperado em " << campo << ": " << mensagem;
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), campo);
        EXPECT_EQ(std::string(e.what()), std::string(mensagem));
    }
}

} // namespace fw::teste

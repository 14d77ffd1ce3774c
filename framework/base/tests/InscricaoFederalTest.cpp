#include "framework/base/InscricaoFederal.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

TEST(InscricaoFederal, Validacao) {
    struct Caso {
        std::string numero;
        int tipo;
        bool valido;
    };
    const std::vector<Caso> casos{
        {"11.222.333/0001-81", kInscricaoCNPJ, true},
        {"11222333000181", kInscricaoCNPJ, true},
        {"12.345.678/0001-95", kInscricaoCNPJ, true},
        {"11.222.017/0001-00", kInscricaoCNPJ, true}, // both check digits 0
        {"00.000.000/0001-91", kInscricaoCNPJ, true},
        {"11.222.333/0001-82", kInscricaoCNPJ, false},
        {"11.222.333/0001-91", kInscricaoCNPJ, false},
        {"00000000000000", kInscricaoCNPJ, false},
        {"11111111111111", kInscricaoCNPJ, false},
        {"111.444.777-35", kInscricaoCPF, true},
        {"11144477735", kInscricaoCPF, true},
        {"529.982.247-25", kInscricaoCPF, true},
        {"987.654.321-00", kInscricaoCPF, true}, // both check digits 0
        {"111.444.777-36", kInscricaoCPF, false},
        {"111.444.777-45", kInscricaoCPF, false},
        {"11111111111", kInscricaoCPF, false},
        {"00000000000", kInscricaoCPF, false},
        {"1122233300018", kInscricaoOutra, false},
        {"112223330001810", kInscricaoOutra, false},
        {"abc", kInscricaoOutra, false},
        {"", kInscricaoOutra, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TipoInscrFederal(c.numero), c.tipo) << c.numero;
        EXPECT_EQ(ValidarInscrFederal(c.numero), c.valido) << c.numero;
        EXPECT_EQ(ValidarCNPJ(c.numero), c.valido && c.tipo == kInscricaoCNPJ) << c.numero;
        EXPECT_EQ(ValidarCPF(c.numero), c.valido && c.tipo == kInscricaoCPF) << c.numero;
    }
}

TEST(InscricaoFederal, LimpezaEFormatacao) {
    struct Caso {
        std::string entrada, limpo, formatado, raiz;
    };
    const std::vector<Caso> casos{
        {"11222333000181", "11222333000181", "11.222.333/0001-81", "11222333"},
        {" 11.222.333/0001-81 ", "11222333000181", "11.222.333/0001-81", "11222333"},
        {"11144477735", "11144477735", "111.444.777-35", "11144477"},
        {"111.444.777-35", "11144477735", "111.444.777-35", "11144477"},
        {"12.345-6", "123456", "123456", "123456"},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LimparStrToInscricaoFederal(c.entrada), c.limpo) << c.entrada;
        EXPECT_EQ(FormatarInscrFederal(c.entrada), c.formatado) << c.entrada;
        EXPECT_EQ(TnUtilFormatarInscricaoFederal::Formatar(c.entrada), c.formatado) << c.entrada;
        EXPECT_EQ(RaizCNPJ(c.entrada), c.raiz) << c.entrada;
    }
}

} // namespace
} // namespace fw

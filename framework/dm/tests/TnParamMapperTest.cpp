// Binding a struct's members to a panel's items by alias: the items themselves, or typed copies.

#include "framework/dm/TnParamMapper.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Pointer form: a TnpqParamItem* member receives the item's address, not its value. The first
// alias differs in case from the declared pCodigoEmpresa, so the match has to ignore case.
struct MapParams {
    TnpqParamItem* CodigoEmpresa = nullptr;
    TnpqParamItem* Inexistente = nullptr;
    static constexpr ParamMapa<MapParams> kParams[] = {
        {"pcodigoempresa", &MapParams::CodigoEmpresa},
        {"pQueNaoExiste", &MapParams::Inexistente},
    };
};

// The copier form: member F<x> from item p<x>.
struct ParamsImportacao {
    // The starting values differ from what the panel holds, so a member left untouched cannot pass
    // for a copied one: -1 here against the item's "2".
    int FTipoLocal = -1;
    std::int64_t FCodigoConta = 0;
    std::string FNomePasta;
    Decimal FValorMinimo;
    double FPercentual = 0;
    bool FConciliar = false;
    Data FDataInicial{2000, 1, 1};
    Data FDataFinal{2000, 12, 31};
    std::string FSemItem = "intocado";
    // The member's type decides how the item is read, so the table needs just the alias and the
    // member pointer.
    static constexpr ParamMapa<ParamsImportacao> kParams[] = {
        {"pTipoLocal", &ParamsImportacao::FTipoLocal},     {"pCodigoConta", &ParamsImportacao::FCodigoConta},
        {"pNomePasta", &ParamsImportacao::FNomePasta},     {"pValorMinimo", &ParamsImportacao::FValorMinimo},
        {"pPercentual", &ParamsImportacao::FPercentual},   {"pConciliar", &ParamsImportacao::FConciliar},
        {"pDataInicial", &ParamsImportacao::FDataInicial}, {"pDataFinal", &ParamsImportacao::FDataFinal},
        {"pSemItem", &ParamsImportacao::FSemItem},
    };
};

class TnParamMapperTest : public ::testing::Test {
protected:
    // The defaults serve as the items' values, since neither test sets one before its first
    // mapping.
    TnParamMapperTest() {
        painel.AddParam({.alias = "pCodigoEmpresa", .tipo = TipoItemParam::Inteiro, .padrao = "1"});
        painel.AddParam({.alias = "pTipoLocal", .tipo = TipoItemParam::Combo, .padrao = "2"});
        // 10000000001 does not fit in 32 bits, so this item catches a copy that passes through
        // int.
        painel.AddParam({.alias = "pCodigoConta", .tipo = TipoItemParam::Inteiro, .padrao = "10000000001"});
        painel.AddParam({.alias = "pNomePasta", .tipo = TipoItemParam::Pasta, .padrao = "  /srv/jobs  "});
        painel.AddParam({.alias = "pValorMinimo", .tipo = TipoItemParam::Valor, .padrao = "1.234,56"});
        painel.AddParam({.alias = "pPercentual", .tipo = TipoItemParam::Numero, .padrao = "2.5"});
        painel.AddParam({.alias = "pConciliar", .tipo = TipoItemParam::SimNao, .padrao = "1"});
        painel.AddParam({.alias = "pDataInicial", .tipo = TipoItemParam::Data, .padrao = "05/03/2024"});
        painel.AddParam({.alias = "pDataFinal", .tipo = TipoItemParam::Data, .padrao = ""});
    }
    TnpqPowerParam painel;
};

TEST_F(TnParamMapperTest, MembrosApontamParaOsItens) {
    const auto params = TnParamMapper::MapearParams<MapParams>(painel);
    // The check on the current value dereferences this pointer, hence an ASSERT that stops the
    // test.
    ASSERT_EQ(params.CodigoEmpresa, &painel.Param("pCodigoEmpresa"));
    // An alias without an item leaves the pointer null instead of throwing, so the user of such a
    // member has to test it.
    EXPECT_EQ(params.Inexistente, nullptr);
    // The member reads the item's current value.
    painel.Param("pCodigoEmpresa").SetValue("12");
    EXPECT_EQ(params.CodigoEmpresa->GetAsInteger(), 12);
}

TEST_F(TnParamMapperTest, CopiaPorTipoDoMembro) {
    const auto p = TnParamMapper::MapearParams<ParamsImportacao>(painel);
    EXPECT_EQ(p.FTipoLocal, 2);
    EXPECT_EQ(p.FCodigoConta, 10000000001);
    EXPECT_EQ(p.FNomePasta, "/srv/jobs");
    // "1.234,56" has a dot for thousands and a comma for decimals, giving 1234.56, while the lone
    // dot in pPercentual's "2.5" is the decimal mark.
    EXPECT_EQ(p.FValorMinimo, Decimal::Parse("1234.56"));
    EXPECT_DOUBLE_EQ(p.FPercentual, 2.5);
    EXPECT_TRUE(p.FConciliar);
    EXPECT_EQ(p.FDataInicial, Data(2024, 3, 5));
    // No date in the text, no item: the member keeps what it had.
    EXPECT_EQ(p.FDataFinal, Data(2000, 12, 31));
    EXPECT_EQ(p.FSemItem, "intocado");

    // Filling an existing object copies the current values again.
    ParamsImportacao existente;
    existente.FTipoLocal = 9;
    painel.Param("pTipoLocal").SetValue("3");
    // This overload writes into the caller's object, here replacing 9 by 3. The object returned
    // earlier holds its own copies and does not follow the item.
    TnParamMapper::MapearParams(painel, existente);
    EXPECT_EQ(existente.FTipoLocal, 3);
}

} // namespace
} // namespace fw

/*
 * Runs one translation as a parameter-driven process: the session's configuration selects the
 * translator, the declared items supply the languages and the text, and the result goes back into
 * the last item.
 */
#include "tests/support/TradutorProvedorTeste.h"

#include "framework/net/TradutorAutomatico.h"
#include "framework/session/Sessao.h"

namespace fw::teste {
namespace {

const DeclaracaoProcesso kDeclTradutorProvedorTeste{.caption = "Tradutor",
                                                    .itens = {{.alias = "pIdiomaOrigem"},
                                                              {.alias = "pIdiomaDestino", .padrao = "en"},
                                                              {.alias = "pTermoOriginal"},
                                                              {.alias = "pTermoTraduzido"}}};

} // namespace

TradutorProvedorTeste::TradutorProvedorTeste(Sessao& s) : TnDMPowerParam(s, kDeclTradutorProvedorTeste) {}

void TradutorProvedorTeste::ExecutarProcesso() {
    auto tradutor = CriarTradutorAutomatico(GetSessao().Config());
    const auto linhas =
        tradutor->Traduzir({LinhaParaTraducao(Param("pTermoOriginal").GetAsString())},
                           Param("pIdiomaOrigem").GetAsString(), Param("pIdiomaDestino").GetAsString());
    // One line goes in, so the first line of the answer is the translation; front() needs the
    // answer to hold at least one line.
    Param("pTermoTraduzido").SetValue(linhas.front());
}

} // namespace fw::teste

/*
 * Translates one text through the translator the session's configuration selects and hands the
 * result back in a parameter. Validation clears the previous result and checks both languages;
 * execution then checks the configuration, sends the text and stores the answer in
 * pTermoTraduzido. Callers that create the class by name read that parameter afterwards, so it
 * must hold either this run's translation or nothing.
 */
#include "company_chart/nDPGoogleTradutor_U.h"

#include "framework/base/Texto.h"
#include "framework/dm/TradutorTermo.h"
#include "framework/messages/Excecoes.h"
#include "framework/net/TradutorAutomatico.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// pTermoTraduzido is the output, so it is the one item not marked as required.
const fw::DeclaracaoProcesso kDeclDPGoogleTradutor{
    .caption = "Tradutor",
    .itens = {{.alias = "pIdiomaOrigem",
               .caption = "Idioma Origem",
               .hint = "Selecione o idioma de origem",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "pt",
               .requerido = true,
               .listaValores = std::string(fw::kIdiomasTradutor)},
              {.alias = "pIdiomaDestino",
               .caption = "Idioma Destino",
               .hint = "Selecione o idioma de destino",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "en",
               .requerido = true,
               .listaValores = std::string(fw::kIdiomasTradutor)},
              {.alias = "pTermoOriginal",
               .caption = "Texto Original",
               .hint = "Informe o texto original, ou seja, o texto a ser traduzido",
               .tipo = fw::TipoItemParam::Memo,
               .requerido = true,
               .salvar = false},
              {.alias = "pTermoTraduzido",
               .caption = "Texto Traduzido",
               .hint = "Texto traduzido, retorno do texto original traduzido",
               .tipo = fw::TipoItemParam::Memo,
               .salvar = false}},
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Tirun},
               .categoria = "05 Utilitários",
               .caption = "Tradutor",
               .ordem = 0,
               .controlaDireito = false}},
};

} // namespace

TnDPGoogleTradutor::TnDPGoogleTradutor(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPGoogleTradutor) {}

void TnDPGoogleTradutor::ValidarDado() {
    // Cleared before the checks, so a run refused by one of them does not leave the translation of
    // an earlier text behind.
    Param("pTermoTraduzido").SetValue("");
    TnDMPowerParam::ValidarDado();
    // Other screens set parameters by code, without going through the combo, so the values are
    // checked against the language list here too.
    for (const char* alias : {"pIdiomaOrigem", "pIdiomaDestino"})
        if (!fw::EhIdiomaTradutor(Param(alias).GetAsString()))
            throw fw::EnParam(alias, "Selecione um idioma da lista.");
}

void TnDPGoogleTradutor::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto& config = GetSessao().Config();
    if (!fw::TradutorConfigurado(config)) throw fw::ENError(std::string(fw::kMensagemTradutorNaoConfigurado));
    auto tradutor = fw::CriarTradutorAutomatico(config);
    // The text goes in the request body as one line.
    const auto linhas = tradutor->Traduzir({fw::LinhaParaTraducao(Param("pTermoOriginal").GetAsString())},
                                           fw::Trim(Param("pIdiomaOrigem").GetAsString()),
                                           fw::Trim(Param("pIdiomaDestino").GetAsString()));
    // One line was sent, so only the first item of the reply is read. After the trim, a reply made
    // of blanks counts as empty below.
    const auto traducao = fw::Trim(fw::LinhaParaTraducao(linhas.front()));
    // An empty answer warns instead of raising; pTermoTraduzido keeps the empty value set in
    // ValidarDado, which is what callers test.
    if (traducao.empty()) {
        MsgTree(fw::TipoMensagem::Aviso,
                "Não foi possível finalizar a tradução! Tente novamente mais tarde.");
        return;
    }
    Param("pTermoTraduzido").SetValue(traducao);
    MsgTree(fw::TipoMensagem::Sucesso, "Tradução finalizada com sucesso!");
}

static const fw::RegistrarClasse<TnDPGoogleTradutor> regDPGoogleTradutor{
    fw::kClasseTradutor, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPGoogleTradutor, fw::kClasseTradutor)};

} // namespace vorn

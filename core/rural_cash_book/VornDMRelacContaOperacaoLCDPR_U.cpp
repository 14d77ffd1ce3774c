#include "core/rural_cash_book/VornDMRelacContaOperacaoLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {

fw::CampoTela CampoOperacaoRelacLCDPR(int digitos) {
    return fw::CampoDefinido("CODIGOOPERACAOLCDPR", {.caption = "Operação",
                                                     .tipo = fw::TipoCampo::Integer,
                                                     .tamanho = digitos,
                                                     .required = true,
                                                     .classeConsulta = "VornDCOperacaoLCDPR",
                                                     .camposChave = "CODIGOOPERACAOLCDPR",
                                                     .camposLigacao = "CODIGOOPERACAOLCDPR",
                                                     .campoResultado = "NOMEOPERACAO"});
}

fw::CampoTela CampoContaRelacLCDPR(const char* nome, const char* hint, const char* consulta,
                                   const char* chave, const char* ligacao, const char* resultado) {
    return fw::CampoDefinido(
        nome, {.caption = std::string(nome).ends_with("DEB") ? "Conta Débito" : "Conta Crédito",
               .hint = hint,
               .tipo = fw::TipoCampo::Largeint,
               .tamanho = 10,
               .classeConsulta = consulta,
               .camposChave = chave,
               .camposLigacao = ligacao,
               .campoResultado = resultado});
}

namespace {

constexpr const char* kHintContaEspecLCDPR = "Informe o código da conta contábil conforme o plano de contas";

const fw::DeclaracaoTela kDeclRelacContaOperacaoLCDPR{
    .tabela = "RELACCONTAOPERACAOLCDPR",
    .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil por Empresa",
    .chave = "CODIGOEMPRESA;CODIGOOPERACAOLCDPR",
    .campos = {{.nome = "CODIGOEMPRESA", .hint = "Informe o código da empresa", .required = true},
               CampoOperacaoRelacLCDPR(9),
               CampoContaRelacLCDPR("CONTACTBDEB", kHintContaEspecLCDPR, "VornDCPlanoEspec",
                                    "CODIGOEMPRESA;CONTACTB", "CODIGOEMPRESA;CONTACTBDEB", "DESCRCONTA"),
               CampoContaRelacLCDPR("CONTACTBCRED", kHintContaEspecLCDPR, "VornDCPlanoEspec",
                                    "CODIGOEMPRESA;CONTACTB", "CODIGOEMPRESA;CONTACTBCRED", "DESCRCONTA")},
    .classeConsulta = "TVornDCRelacContaOperacaoLCDPR",
    .menus = {{.categoria = kMenuAreaProdutorRural,
               .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil por Empresa",
               .ordem = 21,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
    .consulta =
        fw::ConsultaTela{
            .classe = "TVornDCRelacContaOperacaoLCDPR",
            .menus = {fw::EntradaConsulta(
                {.categoria = kMenuConsultasProdutorRural,
                 .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil por Empresa",
                 .ordem = 21})}},
};

} // namespace

void ValidarContasRelacLCDPR(fw::TnDMClientDataSet& tela, const std::string& tabelaPlano,
                             const std::string& campoPlano, const std::string& campoDebito,
                             const std::string& campoCredito) {
    auto& ds = tela.CDS();
    const auto& debito = ds.FieldByName(campoDebito);
    const auto& credito = ds.FieldByName(campoCredito);
    if (debito.IsNull() && credito.IsNull())
        throw fw::EnField(campoDebito, std::string(msg::VornSRelacSemConta));
    // An account missing from the chart is not synthetic: the link check of the field speaks for it.
    const auto sintetica = [&](const fw::TnField& conta) {
        if (conta.IsNull()) return false;
        const auto tipo = tela.GetSessao().SQL().PegarValorCampo(
            tabelaPlano, "TIPOCONTA", campoPlano + " = :pPlano AND CONTACTB = :pConta",
            {ds.FieldByName(campoPlano).Value(), conta.Value()});
        return !tipo.IsNull() && tipo.AsString() == "1";
    };
    if (sintetica(debito)) throw fw::EnField(campoDebito, std::string(msg::VornSRelacContaSintetica));
    if (sintetica(credito)) throw fw::EnField(campoCredito, std::string(msg::VornSRelacContaSintetica));
}

void TVornDMRelacContaOperacaoLCDPR::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidarContasRelacLCDPR(*this, "PLANOESPEC", "CODIGOEMPRESA", "CONTACTBDEB", "CONTACTBCRED");
}

static const fw::RegistrarCadastro<TVornDMRelacContaOperacaoLCDPR> regDMRelacContaOperacaoLCDPR{
    "TVornDMRelacContaOperacaoLCDPR", kDeclRelacContaOperacaoLCDPR};

} // namespace vorn

#include "framework/siblings/TelasHistoricoCtb.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclHistoricoCtb{
    .tabela = "HISTORICOCTB",
    .sql = "SELECT H.CODIGOHISTCTB, H.DESCRHISTCTB, H.STATUS, H.CODIGOGRUPOHISTCTB FROM HISTORICOCTB H "
           "/*SELECAO*/ ORDER BY H.CODIGOHISTCTB",
    .alias = "H",
    .chave = "CODIGOHISTCTB",
    .campos = {{.nome = "CODIGOHISTCTB",
                .definicao = TnFieldDefinicao{.caption = "Histórico",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .autoIncrementar = true}},
               irmaos::Obrigatorio(irmaos::CampoTexto("DESCRHISTCTB", "Descrição", 100)),
               // 0 is an active history.
               {.nome = "STATUS",
                .definicao =
                    TnFieldDefinicao{.caption = "Situação", .tipo = TipoCampo::Smallint, .tamanho = 1},
                .padrao = Variant(0)},
               irmaos::CampoDicionario("CODIGOGRUPOHISTCTB")},
    .classeConsulta = "TVornDCHistoricoCtb",
    .menu = irmaos::MenuCadastro("Contabilidade", "Históricos Contábeis", 10),
};
const DeclaracaoTela kDeclConsultaHistoricoCtb = irmaos::DeclaracaoConsulta(kDeclHistoricoCtb);

} // namespace

TVornDMHistoricoCtb::TVornDMHistoricoCtb(Sessao& s) : TnDMClientDataSet(s, kDeclHistoricoCtb) {}
TVornDCHistoricoCtb::TVornDCHistoricoCtb(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaHistoricoCtb) {}

static const RegistrarClasse<TVornDMHistoricoCtb> regDMHistoricoCtb{
    "TVornDMHistoricoCtb", "TnDMClientDataSet", AcoesDaTela(kDeclHistoricoCtb, "TVornDMHistoricoCtb")};

static const RegistrarClasse<TVornDCHistoricoCtb> regDCHistoricoCtb{
    "TVornDCHistoricoCtb", "TnDCClientDataSet",
    AcoesDaTela(kDeclConsultaHistoricoCtb, "TVornDCHistoricoCtb")};

} // namespace fw

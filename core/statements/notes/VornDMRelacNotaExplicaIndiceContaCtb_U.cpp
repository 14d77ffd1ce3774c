// The accounts related to a notes-index item (RELACNOTAEXPLINDICEPLESPEC): accounts of the company's chart.

#include "framework/data/TnField.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// The account is part of the key, so an account can appear once under an item but again under
// others: account 1010 may sit under items 1 and 2 of index 3, not twice under item 1. Company,
// index and item are required yet hidden, so they must be filled in before the row is saved,
// without the user typing them. Neither number increments itself, since both point to an existing
// index and item. The acaoPai value is "act" followed by the class name the index module registers
// under, and has to follow it if that name changes.
const fw::DeclaracaoTela kDeclRelacNotaExplicaIndiceContaCtb{
    .tabela = "RELACNOTAEXPLINDICEPLESPEC",
    .caption = "Relacionamento Índice/Conta Contábil",
    .chave = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE;CONTACTB",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "SEQUENCIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Índice",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "SEQINDICE",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = fw::TnFieldDefinicao{.caption = "Item",
                                                  .tipo = fw::TipoCampo::Integer,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "CONTACTB", .required = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Relacionamento Índice/Conta Contábil",
               .ordem = 17,
               .acaoPai = "actTVornDMNotaExplicaIndice"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRelacNotaExplicaIndiceContaCtb",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Relacionamento Índice/Conta Contábil",
                                            .ordem = 16,
                                            .controlaDireito = false}}},
};

} // namespace

// The browser posts the row alone: a repeated or unknown account is told by name before the database
// refuses it.
class TVornDMRelacNotaExplicaIndiceContaCtb : public fw::TnDMClientDataSet {
public:
    // The declaration arrives as a parameter, while the index and note modules name their own
    // constant.
    TVornDMRelacNotaExplicaIndiceContaCtb(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
        : TnDMClientDataSet(sessao, declaracao) {}

protected:
    void ValidarDado() override {
        TnDMClientDataSet::ValidarDado();
        // Outside the browser the inherited validation is all that runs, and no extra query is
        // made.
        if (GetSessao().Modo() != fw::ModoExecucao::Web) return;
        const auto& ds = CDS();
        const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
        const auto conta = ds.FieldByName("CONTACTB").Value();
        // A null account gives an empty text, so building the messages does not depend on how a
        // null converts.
        const auto nome = conta.IsNull() ? std::string() : conta.AsString();
        auto& sql = GetSessao().SQL();
        // Limited to new rows because a row being edited is already stored and would find itself:
        // changing nothing in (5, 3, 1, 1010) would be refused as a repeat. In SQL a null account
        // equals no row, so it passes this test and is stopped by the next one.
        if (ds.State() == fw::EstadoDataSet::Insert &&
            sql.PegarTemRegistro(
                "RELACNOTAEXPLINDICEPLESPEC", "CONTACTB",
                "CODIGOEMPRESA = :pEmpresa AND SEQUENCIA = :pIndice AND SEQINDICE = :pItem AND "
                "CONTACTB = :pConta",
                {empresa, ds.FieldByName("SEQUENCIA").Value(), ds.FieldByName("SEQINDICE").Value(), conta}))
            throw fw::EnField("CONTACTB", "Conta contábil " + nome + " já inserida.");
        // Applies to new and edited rows alike. The company is part of the condition, so an
        // account found just in another company's chart counts as unknown.
        if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB",
                                  "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta}))
            throw fw::EnField("CONTACTB", "Conta contábil " + nome + " não cadadastrada.");
    }
};

// The name here is the one the index module uses to refresh this screen after copying items, so
// both have to change together.
static const fw::RegistrarCadastro<TVornDMRelacNotaExplicaIndiceContaCtb> regDMRelacNotaExplicaIndiceContaCtb{
    "TVornDMRelacNotaExplicaIndiceContaCtb", kDeclRelacNotaExplicaIndiceContaCtb};

// The relations of an account to the notes go with it.
static const fw::RegistrarUso usoRelacNotaExplicaIndiceConta{{.tipo = "CONTACTB",
                                                              .tabela = "RELACNOTAEXPLINDICEPLESPEC",
                                                              .colunas = "CODIGOEMPRESA;CONTACTB",
                                                              .acao = fw::AcaoUso::Excluir}};

} // namespace vorn

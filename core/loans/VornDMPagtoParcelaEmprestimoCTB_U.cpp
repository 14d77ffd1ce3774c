/*
 * Shows the links between loan installments and their journal entries, read-only, and turns the
 * deletion of a link into a call to the loan entry-deletion service. DepoisConfigurar refuses
 * insertion and editing through dataset events and has GarantirGanchoExclusao put a hook on the
 * provider before a delete goes ahead. When the deletion is applied, the hook runs the hook it
 * replaced, then ExcluirPelaRelacao rebuilds the installment's key from the change and hands it to
 * the service. The row is then reported as applied, so the provider has nothing left to delete
 * itself.
 */
#include "core/loans/VornDMPagtoParcelaEmprestimoCTB_U.h"

#include "core/loans/ParcelaSelecionada.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/dm/AcoesDataSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <utility>

namespace vorn {
namespace {

constexpr const char* kCaptionPagtoParcelaEmprestimoCTB = "Pagamento Emprestimo - Contábil";
constexpr const char* kCategoriaPagtoParcelaEmprestimoCTB =
    "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\03 Pagamentos";
constexpr const char* kSomenteLeituraPagtoParcelaEmprestimoCTB =
    "Os vínculos com os lançamentos contábeis são gravados pela geração dos lançamentos e não podem ser "
    "incluídos ou alterados aqui!";

// Takes the field by value and returns the changed copy, so a field of the declaration can be
// wrapped in the very place where it is written.
fw::CampoTela CampoSomenteLeituraPagtoCTB(fw::CampoTela campo) {
    campo.readOnly = true;
    return campo;
}

// The entry's key as the journal names it (its lookup by company and key), never drawn here.
fw::TnFieldDefinicao ChaveLctoPagtoCTB() {
    // Starts from the dictionary's definition and overrides what differs here; the default is
    // cleared, so a key the dictionary might propose is not filled in. It runs while the
    // declaration below is being initialised, so GetDefinicao has to be able to answer during
    // static initialisation.
    auto def = fw::GetDefinicao("CHAVELCTOCTB");
    def.caption = "Lançamento Contábil";
    def.tipo = fw::TipoCampo::Largeint;
    def.required = true;
    def.padrao = {};
    return def;
}

const fw::DeclaracaoTela kDeclPagtoParcelaEmprestimoCTB{
    .tabela = "PAGTOPARCELAEMPRESTIMOCTB",
    .caption = kCaptionPagtoParcelaEmprestimoCTB,
    // The renegotiation is part of the installment's key: a renegotiation numbers its installments anew.
    .chave =
        "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;CODIGORENEGOCIACAO;TIPOPARCELA;NUMEROPARCELA;CHAVELCTOCTB",
    .campos =
        {CampoSomenteLeituraPagtoCTB(
             {.nome = "PROVISAO", .definicao = fw::DefinicaoSimNao("Provisão", "0"), .naConsulta = false}),
         CampoSomenteLeituraPagtoCTB({.nome = "CODIGOEMPRESA", .required = true, .visible = false}),
         CampoSomenteLeituraPagtoCTB({.nome = "CODIGOESTAB", .required = true, .visible = false}),
         CampoSomenteLeituraPagtoCTB({.nome = "CODIGOACORDO", .required = true}),
         CampoSomenteLeituraPagtoCTB({.nome = "CODIGORENEGOCIACAO",
                                      .definicao = fw::TnFieldDefinicao{.caption = "Renegociação Contratual",
                                                                        .tipo = fw::TipoCampo::Integer,
                                                                        .visible = false}}),
         CampoSomenteLeituraPagtoCTB(
             {.nome = "TIPOPARCELA", .dicionario = "DICTIPOPARCELAEMPRESTIMO", .required = true}),
         CampoSomenteLeituraPagtoCTB({.nome = "NUMEROPARCELA",
                                      .definicao = fw::TnFieldDefinicao{.caption = "Parcela",
                                                                        .tipo = fw::TipoCampo::Smallint,
                                                                        .required = true}}),
         CampoSomenteLeituraPagtoCTB({.nome = "CHAVELCTOCTB", .definicao = ChaveLctoPagtoCTB()})},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .textoConfirmacaoExclusao = "Deseja excluir os lançamentos contábeis?",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;TIPOPARCELA;NUMEROPARCELA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {{.categoria = kCategoriaPagtoParcelaEmprestimoCTB,
               .caption = kCaptionPagtoParcelaEmprestimoCTB}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCPagtoParcelaEmprestimoCTB",
                         .menus = {fw::EntradaConsulta({.categoria = kCategoriaPagtoParcelaEmprestimoCTB,
                                                        .caption = kCaptionPagtoParcelaEmprestimoCTB})}},
};

} // namespace

// The provider's hook before each row is written: the inherited one first (what names the row), then the
// delete through the service, which removes the row itself with its installment's other links.
struct TVornDMPagtoParcelaEmprestimoCTB::TGanchoExclusaoRelacao {
    // Not owned. The hook sits on the provider of this same data module, so the pointer must not
    // be carried to a provider that outlives it.
    TVornDMPagtoParcelaEmprestimoCTB* dm;
    // The hook found on the provider at installation; it may be empty, hence the test before the
    // call.
    fw::TnDataSetProvider::AntesAtualizarRegistro anterior;

    void operator()(fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao, bool& aplicado) const {
        if (anterior) anterior(tipo, alteracao, aplicado);
        // Other kinds of change end here with what the earlier hook decided about them.
        if (tipo != fw::TipoAtualizacao::Excluir) return;
        dm->ExcluirPelaRelacao(alteracao);
        // Set after the service returns: if it throws, the row is not reported as applied.
        aplicado = true;
    }
};

void TVornDMPagtoParcelaEmprestimoCTB::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    HabilitaDesabilitaActions({0, std::string(fw::kActDataSetEdit)}, false);
    auto& ds = CDS();
    // The refusal is raised in the Before events, ahead of the change to the row, so it also meets
    // code that inserts or edits without going through an action.
    for (const auto evento : {fw::Evento::BeforeInsert, fw::Evento::BeforeEdit})
        fw::DepoisDoEvento(ds, evento, [] { throw fw::ENError(kSomenteLeituraPagtoParcelaEmprestimoCTB); });
    // Installing the hook at the first delete rather than here lets it wrap a hook that was set on
    // the provider in the meantime.
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { GarantirGanchoExclusao(); });
}

void TVornDMPagtoParcelaEmprestimoCTB::GarantirGanchoExclusao() {
    auto& provider = Provider();
    // target gives a pointer only when the function held is this very type, so a second delete
    // finds the hook and leaves. Without the test two deletes would nest two hooks, and one
    // deleted row would call the service twice.
    if (provider.BeforeUpdateRecord.target<TGanchoExclusaoRelacao>()) return;
    // The temporary takes over the old hook before the assignment replaces it, so the earlier hook
    // is kept inside the new one.
    provider.BeforeUpdateRecord = TGanchoExclusaoRelacao{this, std::move(provider.BeforeUpdateRecord)};
}

void TVornDMPagtoParcelaEmprestimoCTB::ExcluirPelaRelacao(const fw::Alteracao& alteracao) {
    const auto v = [&](std::string_view campo) { return Provider().PegarValorDelta(alteracao, campo, true); };
    // The renegotiation is the one key part read with a null test: null becomes 0, which the
    // payment list shows as the contract's own plan, its renegotiations being above 0.
    const auto renegociacao = v("CODIGORENEGOCIACAO");
    const ParcelaSelecionada parcela{.empresa = v("CODIGOEMPRESA").AsInt64(),
                                     .estab = v("CODIGOESTAB").AsInt64(),
                                     .acordo = v("CODIGOACORDO").AsInt64(),
                                     .renegociacao = renegociacao.IsNull() ? 0 : renegociacao.AsInt64(),
                                     .tipoParcela = v("TIPOPARCELA").AsInt(),
                                     .numeroParcela = v("NUMEROPARCELA").AsInt()};
    const auto provisao = v("PROVISAO");
    // A "1" selects the provision entries; null or another text selects the payment entries.
    const bool ehProvisao = !provisao.IsNull() && provisao.AsString() == "1";
    ServicoExclusaoLctoEmprestimo(GetSessao(), GetSessao().ControleMensagem())
        .ExcluirDaParcela(ehProvisao ? ServicoExclusaoLctoEmprestimo::Tipo::Provisao
                                     : ServicoExclusaoLctoEmprestimo::Tipo::Pagamento,
                          parcela);
}

// Static objects of one source file are initialised in the order they are written, so this
// registration must stay below the declaration it takes.
static const fw::RegistrarCadastro<TVornDMPagtoParcelaEmprestimoCTB> regPagtoParcelaEmprestimoCTB{
    "TVornDMPagtoParcelaEmprestimoCTB", kDeclPagtoParcelaEmprestimoCTB};

} // namespace vorn

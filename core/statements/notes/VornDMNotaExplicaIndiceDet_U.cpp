#include "core/statements/notes/VornDMNotaExplicaIndiceDet_U.h"

#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kGeralNotaExplicaIndiceDet = "CODIGONOTAEXPLGERAL";
constexpr const char* kDataNotaExplicaIndiceDet = "DATANOTAEXPLICA";
constexpr const char* kPeriodoNotaExplicaIndiceDet = "CODIGONOTAEXPLPERIODO";

fw::ColunaCampo ColunaNotaExplicaIndiceDet(fw::TipoColuna tipo, int tamanho = 0) {
    return {.tipo = tipo, .tamanho = tamanho, .notNull = false};
}

const fw::DeclaracaoTela kDeclNotaExplicaIndiceDet{
    .tabela = "NOTAEXPLICAINDICEDET",
    .caption = "Índice Notas Explicativas Detalhe",
    .chave = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "SEQUENCIA",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao =
                    TnFieldDefinicao{
                        .caption = "Índice", .tipo = TipoCampo::Integer, .required = true, .visible = false}},
               {.nome = "SEQINDICE",
                .coluna = fw::ColunaDe(fw::TipoColuna::Integer),
                .definicao = TnFieldDefinicao{.caption = "Item",
                                              .tipo = TipoCampo::Integer,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .autoIncrementar = true}},
               {.nome = kGeralNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Smallint),
                .definicao = TnFieldDefinicao{.caption = "Nota Explicativa Geral",
                                              .tipo = TipoCampo::Smallint,
                                              .classeConsulta = "VornDCNotaExplica",
                                              .classeCadastro = "VornDMNotaExplica",
                                              .camposChave = "CODIGOEMPRESA;CODIGONOTAEXPLICA",
                                              .camposLigacao = "CODIGOEMPRESA;CODIGONOTAEXPLGERAL",
                                              .campoResultado = "DESCRNOTAEXPLICA"}},
               {.nome = kDataNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Date),
                .definicao = TnFieldDefinicao{.caption = "Período da Nota",
                                              .tipo = TipoCampo::Date,
                                              .displayFormat = "mm/yyyy"}},
               {.nome = kPeriodoNotaExplicaIndiceDet,
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Integer),
                .definicao =
                    TnFieldDefinicao{.caption = "Nota Explicativa do Período",
                                     .tipo = TipoCampo::Integer,
                                     .classeConsulta = "VornDCNotaExplicaPeriodo",
                                     .classeCadastro = "VornDMNotaExplicaPeriodo",
                                     .camposChave = "CODIGOEMPRESA;DATANOTAEXPLICA;SEQNOTAEXPLICA",
                                     .camposLigacao = "CODIGOEMPRESA;DATANOTAEXPLICA;CODIGONOTAEXPLPERIODO",
                                     .campoResultado = "DESCRNOTAEXPLICA"}},
               {.nome = "ATIVO",
                .coluna = ColunaNotaExplicaIndiceDet(fw::TipoColuna::Texto, 1),
                .definicao = fw::DefinicaoSimNao("Ativo", "1")}},
    .detalhes = {{.classe = "TVornDMRelacNotaExplicaIndiceContaCtb",
                  .camposLigacao = "CODIGOEMPRESA;SEQUENCIA;SEQINDICE"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao =
        "Excluir o item exclui também as contas contábeis relacionadas a ele. Confirma?",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Índice Notas Explicativas Detalhe",
               .ordem = 16,
               .acaoPai = "actTVornDMNotaExplicaIndice"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCNotaExplicaIndiceDet",
                                 .menus = {{.categoria = "01 Cadastros\\00 Consultas",
                                            .caption = "Índice Notas Explicativas Detalhe",
                                            .ordem = 16,
                                            .controlaDireito = false}}},
};

bool PreenchidoNotaExplicaIndiceDet(const fw::TnClientDataSet& ds, const char* campo) {
    return !ds.FieldByName(campo).IsNull();
}

} // namespace

TVornDMNotaExplicaIndiceDet::TVornDMNotaExplicaIndiceDet(fw::Sessao& sessao,
                                                         const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao) {}

// An item names one note of the company: a general one, or one of a period, as saved.
void TVornDMNotaExplicaIndiceDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& ds = CDS();
    const bool geral = PreenchidoNotaExplicaIndiceDet(ds, kGeralNotaExplicaIndiceDet);
    const bool periodo = PreenchidoNotaExplicaIndiceDet(ds, kDataNotaExplicaIndiceDet) ||
                         PreenchidoNotaExplicaIndiceDet(ds, kPeriodoNotaExplicaIndiceDet);
    if (geral == periodo)
        throw fw::EnField(kGeralNotaExplicaIndiceDet,
                          "Informe uma nota explicativa geral ou uma nota explicativa do período.");
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    auto& sql = GetSessao().SQL();
    if (geral) {
        if (!sql.PegarTemRegistro("NOTAEXPLICA", "CODIGONOTAEXPLICA",
                                  "CODIGOEMPRESA = :pEmpresa AND CODIGONOTAEXPLICA = :pNota",
                                  {empresa, ds.FieldByName(kGeralNotaExplicaIndiceDet).Value()}))
            throw fw::EnField(kGeralNotaExplicaIndiceDet, "Nota explicativa geral não cadastrada.");
        return;
    }
    for (const char* campo : {kDataNotaExplicaIndiceDet, kPeriodoNotaExplicaIndiceDet})
        if (!PreenchidoNotaExplicaIndiceDet(ds, campo))
            throw fw::EnField(campo, "Informe o período e a nota explicativa do período.");
    if (!sql.PegarTemRegistro(
            "NOTAEXPLICAPERIODO", "SEQNOTAEXPLICA",
            "CODIGOEMPRESA = :pEmpresa AND DATANOTAEXPLICA = :pData AND SEQNOTAEXPLICA = :pNota",
            {empresa, ds.FieldByName(kDataNotaExplicaIndiceDet).Value(),
             ds.FieldByName(kPeriodoNotaExplicaIndiceDet).Value()}))
        throw fw::EnField(kPeriodoNotaExplicaIndiceDet, "Nota explicativa do período não cadastrada.");
}

// In the saving transaction, after the item's own DELETE.
void TVornDMNotaExplicaIndiceDet::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    auto& provider = Provider();
    std::vector<Variant> chave;
    for (const char* campo : {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE"})
        chave.push_back(provider.PegarValorDelta(alteracao, campo, true));
    GetSessao().GetConexao().ExecuteDirect(
        "DELETE FROM RELACNOTAEXPLINDICEPLESPEC WHERE CODIGOEMPRESA = :pEmpresa "
        "AND SEQUENCIA = :pIndice AND SEQINDICE = :pItem",
        chave);
}

static const fw::RegistrarCadastro<TVornDMNotaExplicaIndiceDet> regDMNotaExplicaIndiceDet{
    "TVornDMNotaExplicaIndiceDet", kDeclNotaExplicaIndiceDet};

} // namespace vorn

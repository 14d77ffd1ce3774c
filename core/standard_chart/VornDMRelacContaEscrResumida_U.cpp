#include "core/standard_chart/VornDMRelacContaEscrResumida_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Hash.h"
#include "framework/dm/TnActionList.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

constexpr const char* kErroLeitura = "Ocorreu um erro ao ler o arquivo!";

fw::CampoTela CampoDMRelacContaEscrResumida(std::string nome, fw::TnFieldDefinicao definicao) {
    return {.nome = std::move(nome), .definicao = std::move(definicao)};
}

} // namespace

const fw::DeclaracaoTela& DeclaracaoRelacContaEscrResumida() {
    using fw::TipoCampo;
    static const fw::DeclaracaoTela declaracao{
        .tabela = "RELACCONTAESCRRESUMIDA",
        .sql = "SELECT t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.SEQ, t_t.DATAINICIAL, t_t.DATAFINAL, "
               "t_t.NUMORDLIVASSOC, t_t.NATURLIVASSOC, t_t.TIPOESCRITLIVASSOC, t_t.CODIGOHASHAUX FROM "
               "RELACCONTAESCRRESUMIDA t_t /*SELECAO*/ ORDER BY t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.SEQ",
        .alias = "t_t",
        .chave = "CODIGOEMPRESA;CODIGOESTAB;SEQ",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CODIGOESTAB", .required = true},
                   CampoDMRelacContaEscrResumida("SEQ", {.caption = "Sequência",
                                                         .tipo = TipoCampo::Integer,
                                                         .tamanho = 9,
                                                         .required = true,
                                                         .autoIncrementar = true}),
                   CampoDMRelacContaEscrResumida(
                       "DATAINICIAL", {.caption = "Data Inicial", .tipo = TipoCampo::Date, .required = true}),
                   CampoDMRelacContaEscrResumida(
                       "DATAFINAL", {.caption = "Data Final", .tipo = TipoCampo::Date, .required = true}),
                   CampoDMRelacContaEscrResumida(
                       "NUMORDLIVASSOC", {.caption = "Número de Ordem do Livro Associado",
                                          .hint = "Informe o número de ordem do instrumento associado",
                                          .tipo = TipoCampo::Integer,
                                          .tamanho = 9,
                                          .required = true}),
                   CampoDMRelacContaEscrResumida(
                       "NATURLIVASSOC", {.caption = "Natureza do Livro Associado",
                                         .hint = "Informe a natureza do livro associado, finalidade a que se "
                                                 "destina o instrumento",
                                         .tipo = TipoCampo::String,
                                         .tamanho = 80,
                                         .required = true}),
                   CampoDMRelacContaEscrResumida(
                       "TIPOESCRITLIVASSOC", {.caption = "Tipo de Escrituração do Livro Associado",
                                              .hint = "Informe o tipo de escrituração para o livro associado",
                                              .tipo = TipoCampo::Integer,
                                              .tamanho = 9,
                                              .required = true,
                                              .padrao = fw::Variant(0),
                                              .listaValores = "Digital (Incluídos no SPED)=0;Outros=1"}),
                   CampoDMRelacContaEscrResumida(
                       "CODIGOHASHAUX",
                       {.caption = "Código Hash",
                        .hint =
                            "Informe o código Hash do arquivo correspondente ao livro auxiliar utilizado na "
                            "assinatura digital",
                        .tipo = TipoCampo::String,
                        .tamanho = 40})},
        .detalhes = {{.classe = "TVornDMRelacContaEscrResumidaDet",
                      .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;SEQ"}},
        .classeConsulta = "TVornDCRelacContaEscrResumida",
        .menu = fw::AcaoMenu{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
                             .caption = "Contas com Escrituração Resumida",
                             .ordem = 50,
                             .separador = true},
        .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    };
    return declaracao;
}

std::string GerarCodigoHashArquivo(const std::filesystem::path& arquivo) {
    try {
        return fw::Sha1Arquivo(arquivo);
    } catch (const std::exception&) {
        throw fw::ENError(kErroLeitura);
    }
}

TVornDMRelacContaEscrResumida::TVornDMRelacContaEscrResumida(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoRelacContaEscrResumida()) {}

void TVornDMRelacContaEscrResumida::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& acao =
        Acoes().AddAction("actGerarCodigoHash", "Código Hash", [this](fw::TnAction&) { GerarCodigoHash(); });
    acao.SetHint("Gerar o código Hash do arquivo do livro auxiliar");
    acao.SetControlaDireito(false);
}

void TVornDMRelacContaEscrResumida::GerarCodigoHash() {
    const auto arquivo = fw::SelecionarArquivo(fw::ModoArquivo::Abrir, "Todos os Arquivos (*.*)|*.*",
                                               "TVornDMRelacContaEscrResumida.EscolhaOArquivoDeEntrada");
    if (arquivo) GravarCodigoHash(*arquivo);
}

void TVornDMRelacContaEscrResumida::GravarCodigoHash(const std::filesystem::path& arquivo) {
    auto progresso = GetSessao().CriarProgresso();
    progresso->Iniciar(0, "Gerando Código Hash...");
    const auto hash = GerarCodigoHashArquivo(arquivo);
    auto& cds = CDS();
    try {
        if (!cds.EmEdicao()) cds.Edit();
        cds.FieldByName("CODIGOHASHAUX").SetValue(fw::Variant(hash));
    } catch (const std::exception&) {
        throw fw::ENError(kErroLeitura);
    }
}

static const fw::RegistrarClasse<TVornDMRelacContaEscrResumida> regDMRelacContaEscrResumida{
    "TVornDMRelacContaEscrResumida", "TnDMClientDataSet",
    fw::AcoesDaTela(DeclaracaoRelacContaEscrResumida(), "TVornDMRelacContaEscrResumida")};

} // namespace vorn

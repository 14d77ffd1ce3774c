#include "core/sped_ecd/VornDPImportarECD_U.h"

#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vorn::ecd {
namespace {

constexpr const char* kGradeImportarECD = "nClientDataSet";

const fw::DeclaracaoProcesso kDeclDPImportarECD{
    .caption = "Importar Arquivo da ECD",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true, .conferirConsulta = true},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Data,
          .requerido = true},
         {.alias = "pAtualizarHistorico",
          .caption = "Atualizar cadastro Históricos",
          .hint = "Informe sim para atualizar a descrição dos históricos "
                  "conforme o arquivo ECD. Históricos "
                  "novos ainda serão importados idependente deste parâmetro.",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pPlanoreferencial",
          .hint = "Informe o plano referencial para relacionamento, ou deixe "
                  "em branco para não importar o "
                  "mesmo",
          .dicionario = "CODIGOPLANOREFER",
          .conferirConsulta = true},
         {.alias = "pCentroCusto",
          .caption = "Centro de Custo",
          .hint = "Informe o centro de custo sintético onde serão importados "
                  "os centros de custo analiticos, "
                  "ou deixe em branco para não importar",
          .dicionario = "CODIGOCENTROCUSTO",
          .consulta = {.filtroExtra = [] { return std::string("TIPOCENTROCUSTO = 1"); }},
          .conferirConsulta = true},
         {.alias = "pImportarSaldoInicial",
          .caption = "Importar Saldo Inicial",
          .hint = "Informe Sim para importar os saldos iniciais das contas",
          .dicionario = "DICSIMNAO",
          .padrao = "0",
          .requerido = true},
         {.alias = "pImportarLancamentos",
          .caption = "Importar Lançamentos Contábeis",
          .hint = "Informe como devem ser importados os lançamentos contábeis. "
                  "Totais pelo registro I155, "
                  "Individuais pelo registro I250.",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Totais=0;Individuais=1"},
         {.alias = "pArquivo",
          .caption = "Caminho do Arquivo",
          .hint = "Informe o caminho e arquivo para importação",
          .dicionario = "DICARQUIVOABRIR",
          .requerido = true,
          .filtroArquivo = "Arquivo ECD (*.txt;*.zip)|*.txt;*.zip|Todos (*.*)|*.*"}},
    .resultados =
        {{.nome = kGradeImportarECD,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer},
               {.nome = "ORDEM", .tipo = fw::TipoCampo::Integer},
               {.nome = "IND_CTA", .tipo = fw::TipoCampo::String, .tamanho = 1, .caption = "Tipo Conta"},
               {.nome = "NIVEL", .tipo = fw::TipoCampo::Integer, .caption = "Nível"},
               {.nome = "COD_CTA", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Código Conta"},
               {.nome = "COD_CTA_SUP",
                .tipo = fw::TipoCampo::String,
                .tamanho = 100,
                .caption = "Código Conta Superior"},
               {.nome = "CTA", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição Conta"},
               {.nome = "CLASSIFICACAO",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "NATUREZACONTA", .caption = "Natureza Conta", .dicionario = "DICNATURSALDO"},
               {.nome = "CONTACTB",
                .caption = "Conta",
                .dicionario = "CONTACTB",
                .camposLigacao = "CODIGOEMPRESA;CONTACTB"},
               {.nome = "OPERACAO", .caption = "Operação", .dicionario = "DICOPERACAOCONTAPLANO"},
               {.nome = "COD_AGL", .tipo = fw::TipoCampo::String, .tamanho = 30},
               {.nome = "ESTILO", .tipo = fw::TipoCampo::Integer}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "ESTILO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\140 Integração",
               .caption = "Importar ECD - SPED Contábil (Antiga)",
               .ordem = 20}},
};

// A zip's member is unpacked beside nothing else of the user's, and removed
// with the step.
class PastaTrabalhoImportarECD {
public:
    PastaTrabalhoImportarECD() {
        static std::atomic<int> sequencia{0};
        caminho_ = std::filesystem::temp_directory_path() /
                   fmt::format("vorn-ecd-{}-{}", ::getpid(), sequencia.fetch_add(1));
    }
    ~PastaTrabalhoImportarECD() {
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    PastaTrabalhoImportarECD(const PastaTrabalhoImportarECD&) = delete;
    PastaTrabalhoImportarECD& operator=(const PastaTrabalhoImportarECD&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

std::string SomenteDigitosImportarECD(std::string texto) {
    std::erase_if(texto, [](unsigned char c) { return !std::isdigit(c); });
    return texto;
}

// The day before the fiscal year's first month: the date of the opening
// balances.
std::optional<fw::Data> DataSaldoInicialImportarECD(fw::Conexao& con, int empresa) {
    const auto cfg = fw::ExecutarSQLRO(con,
                                       "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE "
                                       "CODIGOEMPRESA = :pCodigoEmpresa",
                                       {fw::Variant(empresa)});
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull()) return std::nullopt;
    return cfg->Valor(0, 0).AsData().PrimeiroDiaMes().AddDias(-1);
}

// Operacao 0 shows as a new row, 1 as a changed one.
int EstiloDaOperacaoECD(OperacaoContaECD operacao) {
    switch (operacao) {
    case OperacaoContaECD::Incluir:
        return 2;
    case OperacaoContaECD::Salvar:
        return 1;
    case OperacaoContaECD::Nenhuma:
        return 0;
    }
    return 0;
}

void CopiarMensagensECD(const fw::TnControleMensagem& de, fw::TnDMPowerParam& para) {
    for (const int no : de.Filhos()) {
        const auto& m = de.GetNo(no);
        para.Msg(m.tipo, m.texto);
    }
}

} // namespace

TVornDPImportarECD::TVornDPImportarECD(fw::Sessao& sessao) : TnDMPowerParamTab(sessao, kDeclDPImportarECD) {
    auto& grade = Grade();
    for (const char* oculto : {"CODIGOEMPRESA", "ORDEM", "IND_CTA", "COD_CTA_SUP", "COD_AGL", "ESTILO"})
        grade.FieldByName(oculto).SetVisible(false);
    for (const char* fixo : {"NIVEL", "COD_CTA", "CTA", "OPERACAO"})
        grade.FieldByName(fixo).SetReadOnly(true);
    CriarTab("tabDadosContas", "Dados Contas");
    SetActionGravar(true);
    SetActionCancelar(true);
    grade.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!manutencao_) throw fw::EAbort();
    });
    // A row the user edits is to be saved.
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (manutencao_) return;
        fw::GravarAutomatico(ds.FieldByName("OPERACAO"),
                             fw::Variant(static_cast<int>(OperacaoContaECD::Salvar)));
        fw::GravarAutomatico(ds.FieldByName("ESTILO"),
                             fw::Variant(EstiloDaOperacaoECD(OperacaoContaECD::Salvar)));
    });
    grade.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (!manutencao_) SetTemAlteracao(true);
    });
    CriarAcoes();
}

void TVornDPImportarECD::CriarAcoes() {
    struct Acao {
        const char* nome;
        const char* caption;
        const char* hint;
        const char* atalho;
        int imagem;
        void (TVornDPImportarECD::*executar)();
    };
    for (const auto& a :
         {Acao{"actProximaNaoInformada", "Próxima Não Informada", "Ir para a próxima conta não informada",
               "Ctrl+N", 3, &TVornDPImportarECD::actProximaNaoInformada},
          Acao{"actSugerirClassifExecute", "Sugerir classificação filhas",
               "Sugerir classificação para as contas filhas automaticamente", "Ctrl+A", 202,
               &TVornDPImportarECD::actSugerirClassifExecute},
          Acao{"actSugerirClassifConta", "Sugerir classificação",
               "Sugerir classificação para a conta automaticamente", "Ctrl+L", 201,
               &TVornDPImportarECD::actSugerirClassifConta},
          Acao{"actImportar", "Importar", "Prosseguir com a importação", "Ctrl+I", 200,
               &TVornDPImportarECD::actImportarExecute}}) {
        auto& acao = AddAction(a.nome, a.caption, [this, f = a.executar](fw::TnAction&) { (this->*f)(); });
        acao.SetHint(a.hint);
        acao.SetAtalho(a.atalho);
        acao.SetImageIndex(a.imagem);
    }
    // The import reads the relation off the grid: in the browser it runs over the grid's rows as typed, on
    // the run that loaded them, as the suggestions do.
    for (const char* linha :
         {"actProximaNaoInformada", "actSugerirClassifExecute", "actSugerirClassifConta", "actImportar"})
        PublicarAcaoResultado(linha);
}

void TVornDPImportarECD::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    if (Param("pDataFinal").GetAsDate() < Param("pDataInicial").GetAsDate())
        throw fw::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial");
    auto& con = GetSessao().GetConexao();
    const fw::Valores empresa{fw::Variant(Param("pCodigoEmpresa").GetAsInteger())};
    // Without the chart's configuration no account can be classified; the user
    // registers it first.
    if (fw::ExecutarSQLRO(con, "SELECT 1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa", empresa)
            ->RecordCount() == 0)
        throw fw::EnParam("pCodigoEmpresa", "Configuração do Plano específico não encontrada.");
}

// What every step reads from the panel.
TnConfigImpECD TVornDPImportarECD::Configuracao() {
    auto& con = GetSessao().GetConexao();
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    const int estab = Param("pCodigoEstab").GetAsInteger();
    const fw::Valores chave{fw::Variant(empresa), fw::Variant(estab)};
    TnConfigImpECD config;
    config.CodigoEmpresa = empresa;
    config.CodigoEstab = estab;
    config.DataInicial = Param("pDataInicial").GetAsDate();
    config.DataFinal = Param("pDataFinal").GetAsDate();
    config.AtualizarHistorico = Param("pAtualizarHistorico").GetAsString() == "1";
    config.Planoreferencial =
        Param("pPlanoreferencial").Vazio() ? -1 : Param("pPlanoreferencial").GetAsInteger();
    const auto usaCentro = fw::ExecutarSQLRO(con,
                                             "SELECT UTILCENTROCUSTO FROM CFGEMPRESACTB WHERE "
                                             "CODIGOEMPRESA = :pCodigoEmpresa",
                                             {chave[0]});
    const bool centros = usaCentro->RecordCount() > 0 && usaCentro->Valor(0, 0).AsString() == "1";
    config.CentroCusto =
        centros && !Param("pCentroCusto").Vazio() ? Param("pCentroCusto").GetAsInteger() : -1;
    // Opening balances are never taken twice: not when the company has entries on
    // their date already.
    const auto dataSaldoInicial = DataSaldoInicialImportarECD(con, empresa);
    const bool temSaldoAnterior =
        dataSaldoInicial && fw::ExecutarSQLRO(con,
                                              "SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = "
                                              ":pCodigoEmpresa AND CODIGOESTAB = "
                                              ":pCodigoEstab AND DATALCTOCTB = :pData",
                                              {chave[0], chave[1], fw::Variant(*dataSaldoInicial)})
                                    ->RecordCount() > 0;
    config.ImportarSaldoInicial = Param("pImportarSaldoInicial").GetAsString() == "1" && !temSaldoAnterior;
    config.ImportarLancamentos = Param("pImportarLancamentos").GetAsString() == "1"
                                     ? TTipoImpLancamentoECD::tecdIndividual
                                     : TTipoImpLancamentoECD::tecdTotal;
    const auto estabelecimento = fw::ExecutarSQLRO(con,
                                                   "SELECT INSCRFEDERAL FROM ESTAB WHERE CODIGOEMPRESA = "
                                                   ":pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab",
                                                   chave);
    if (estabelecimento->RecordCount() > 0 && !estabelecimento->Valor(0, 0).IsNull())
        config.CNPJEstab = SomenteDigitosImportarECD(estabelecimento->Valor(0, 0).AsString());
    config.mensagens = &ControleMensagem();
    config.conexao = &con;
    return config;
}

void TVornDPImportarECD::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    CarregarContas();
    const auto contas = LerGrade();
    const auto semRelacao = std::ranges::count_if(contas, [](const ContaArquivoECD& c) {
        return !c.sintetica && c.operacao == OperacaoContaECD::Incluir;
    });
    if (semRelacao == 0) {
        Importar();
        return;
    }
    Msg(fw::TipoMensagem::Aviso, fmt::format("{} contas analíticas do arquivo sem relação com o plano de "
                                             "contas: informe a classificação "
                                             "delas na aba \"Dados Contas\", grave e importe.",
                                             semRelacao));
}

// The file's chart into the grid; the reading tells only its failures, its
// confirmation would read as an import's.
void TVornDPImportarECD::CarregarContas() {
    auto config = Configuracao();
    const PastaTrabalhoImportarECD pasta;
    config.Arquivo = ArquivoECDParaLeitura(Param("pArquivo").GetAsString(), pasta.Caminho()).string();
    ExigirTextoECD(config.Arquivo, "pArquivo");
    fw::TnControleMensagem mensagensPlano;
    config.mensagens = &mensagensPlano;
    std::vector<ContaArquivoECD> contas;
    try {
        contas = CarregarContasArquivoECD(config, GetSessao().GetConexao());
    } catch (...) {
        CopiarMensagensECD(mensagensPlano, *this);
        throw;
    }
    sugestao_.emplace(GetSessao().GetConexao(), config.CodigoEmpresa);
    PreencherGrade(contas);
    Msg(fw::TipoMensagem::Sucesso, "Contas do arquivo carregadas");
}

void TVornDPImportarECD::PreencherGrade(const std::vector<ContaArquivoECD>& contas) {
    auto& grade = Grade();
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    manutencao_ = true;
    try {
        grade.EmptyDataSet();
        int ordem = 0;
        for (const auto& c : contas) {
            grade.Append();
            fw::GravarAutomatico(grade.FieldByName("CODIGOEMPRESA"), fw::Variant(empresa));
            fw::GravarAutomatico(grade.FieldByName("ORDEM"), fw::Variant(ordem++));
            fw::GravarAutomatico(grade.FieldByName("IND_CTA"), fw::Variant(c.sintetica ? "1" : "2"));
            fw::GravarAutomatico(grade.FieldByName("NIVEL"), fw::Variant(c.nivel));
            fw::GravarAutomatico(grade.FieldByName("COD_CTA"), fw::Variant(c.codigo));
            fw::GravarAutomatico(grade.FieldByName("COD_CTA_SUP"), fw::Variant(c.superior));
            fw::GravarAutomatico(grade.FieldByName("CTA"), fw::Variant(c.descricao));
            fw::GravarAutomatico(grade.FieldByName("CLASSIFICACAO"), fw::Variant(c.classificacao));
            fw::GravarAutomatico(grade.FieldByName("NATUREZACONTA"), fw::Variant(c.natureza));
            fw::GravarAutomatico(grade.FieldByName("CONTACTB"), fw::Variant(c.contaCtb));
            fw::GravarAutomatico(grade.FieldByName("OPERACAO"), fw::Variant(static_cast<int>(c.operacao)));
            fw::GravarAutomatico(grade.FieldByName("COD_AGL"), fw::Variant(c.aglutinacao));
            fw::GravarAutomatico(grade.FieldByName("ESTILO"), fw::Variant(EstiloDaOperacaoECD(c.operacao)));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        manutencao_ = false;
        throw;
    }
    manutencao_ = false;
    SetTemAlteracao(std::ranges::any_of(
        contas, [](const ContaArquivoECD& c) { return c.operacao != OperacaoContaECD::Nenhuma; }));
}

std::vector<ContaArquivoECD> TVornDPImportarECD::LerGrade() {
    auto& grade = Grade();
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Post();
    const fw::PosicaoPreservada posicao(grade);
    std::vector<ContaArquivoECD> contas;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const auto texto = [&](const char* campo) { return grade.FieldByName(campo).AsString(); };
        const auto inteiro = [&](const char* campo) {
            return grade.FieldByName(campo).IsNull() ? std::int64_t{0} : grade.FieldByName(campo).AsInt64();
        };
        contas.push_back(
            {.codigo = texto("COD_CTA"),
             .superior = texto("COD_CTA_SUP"),
             .descricao = texto("CTA"),
             .aglutinacao = texto("COD_AGL"),
             .nivel = static_cast<int>(inteiro("NIVEL")),
             .sintetica = texto("IND_CTA") == "1",
             .classificacao = fw::Trim(texto("CLASSIFICACAO")),
             .natureza = inteiro("NATUREZACONTA") < 0 ? -1 : 1,
             .contaCtb = inteiro("CONTACTB"),
             .operacao = static_cast<OperacaoContaECD>(std::clamp<std::int64_t>(inteiro("OPERACAO"), 0, 2))});
    }
    return contas;
}

void TVornDPImportarECD::AlterarGrade(
    const std::function<bool(std::vector<ContaArquivoECD>&, std::size_t)>& sugerir) {
    auto& grade = Grade();
    if (grade.IsEmpty() || !sugestao_) return;
    const auto atual = static_cast<std::size_t>(grade.RecNo() - 1);
    auto contas = LerGrade();
    if (!sugerir(contas, atual)) return;
    const bool alterada = pTeveAlteracao();
    PreencherGrade(contas);
    SetTemAlteracao(alterada || std::ranges::any_of(contas, [](const ContaArquivoECD& c) {
                        return c.operacao == OperacaoContaECD::Salvar;
                    }));
    grade.MoveBy(static_cast<int>(atual));
}

void TVornDPImportarECD::actProximaNaoInformada() {
    auto& grade = Grade();
    if (grade.IsEmpty()) return;
    const auto contas = LerGrade();
    const auto proxima = ProximaContaNaoInformadaECD(contas, static_cast<std::size_t>(grade.RecNo() - 1));
    if (!proxima) {
        fw::nShowMessage("Nenhuma conta não relacionada encontrada.");
        return;
    }
    grade.First();
    grade.MoveBy(static_cast<int>(*proxima));
}

void TVornDPImportarECD::actSugerirClassifConta() {
    AlterarGrade([this](std::vector<ContaArquivoECD>& contas, std::size_t i) {
        return sugestao_->SugerirConta(contas, i);
    });
}

void TVornDPImportarECD::actSugerirClassifExecute() {
    AlterarGrade([this](std::vector<ContaArquivoECD>& contas, std::size_t i) {
        const auto& c = contas[i];
        if (!c.sintetica || c.nivel != 1 || c.contaCtb != 0) return false;
        int escolhido = -1;
        if (!fw::nInputQueryListBox("Classificação", "Informe o Grupo das Contas",
                                    {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, escolhido,
                                    "ImportarECDGrupoContas") ||
            escolhido < 0)
            return false;
        return sugestao_->SugerirFilhas(contas, i, escolhido + 1);
    });
}

void TVornDPImportarECD::actGravarExecute() {
    auto contas = LerGrade();
    const int empresa = Param("pCodigoEmpresa").GetAsInteger();
    const auto data = DataSaldoInicialImportarECD(GetSessao().GetConexao(), empresa);
    ControleMensagem().Limpar();
    const auto gravadas = GravarContasArquivoECD(GetSessao(), empresa, Param("pCodigoEstab").GetAsInteger(),
                                                 data.value_or(fw::Data{}), contas);
    for (const auto& aviso : gravadas.avisos)
        Msg(fw::TipoMensagem::Aviso, aviso);
    Msg(fw::TipoMensagem::Sucesso, fmt::format("Contas incluídas no plano: {}; contas atualizadas: {}",
                                               gravadas.incluidas, gravadas.atualizadas));
    TnDMPowerParamTab::actGravarExecute();
    // Read again from the file: the saved accounts now show as related.
    CarregarContas();
}

void TVornDPImportarECD::actCancelarExecute() {
    auto& grade = Grade();
    if (grade.State() != fw::EstadoDataSet::Browse) grade.Cancel();
    manutencao_ = true;
    grade.EmptyDataSet();
    manutencao_ = false;
    TnDMPowerParamTab::actCancelarExecute();
}

void TVornDPImportarECD::actImportarExecute() {
    if (pTeveAlteracao() &&
        fw::nMessageDlg("Contas não importadas no morvane serão ignoradas nos "
                        "lançamentos.\r\nTem certeza que "
                        "deseja prosseguir?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ImportarECDContasPendentes") != 0)
        throw fw::ENError("Cancelado pelo usuário.");
    ControleMensagem().Limpar();
    Importar();
    SetTemAlteracao(false);
}

// The file with the grid's relation, in one transaction; then the previous
// chart's balances.
void TVornDPImportarECD::Importar() {
    const auto inicio = std::chrono::steady_clock::now();
    auto& sessao = GetSessao();
    auto config = Configuracao();
    fw::TnFraProgresso progresso(Progresso());
    progresso.MostrarMultiplo();
    config.progresso = &progresso;
    const PastaTrabalhoImportarECD pasta;
    config.Arquivo = ArquivoECDParaLeitura(Param("pArquivo").GetAsString(), pasta.Caminho()).string();
    ExigirTextoECD(config.Arquivo, "pArquivo");
    fw::TnClientDataSet relacao{"curRelacContas"};
    RelacaoDasContasECD(LerGrade(), relacao);
    config.curRelacContas = &relacao;

    const auto gravados = TGravadorECD::ImportarArquivo(sessao, config);
    Msg(fw::TipoMensagem::Informacao,
        fmt::format("Lançamentos: {}; históricos: {} novos, {} atualizados; "
                    "centros de custo: {}; relações com "
                    "o plano referencial: {}",
                    gravados.lancamentos, gravados.historicos, gravados.historicosAtualizados,
                    gravados.centrosCusto, gravados.relacoesReferenciais));
    if (const auto data = DataSaldoInicialImportarECD(sessao.GetConexao(), config.CodigoEmpresa)) {
        const auto atualizados =
            AtualizarSaldosPlanoAnteriorECD(sessao, config.CodigoEmpresa, config.CodigoEstab, *data);
        Msg(fw::TipoMensagem::Informacao,
            fmt::format("Saldos do plano de contas anterior atualizados em {}: {}", data->ToString(),
                        atualizados));
    }
    Msg(fw::TipoMensagem::Sucesso, "Importação finalizada.");
    const auto gasto =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio);
    Msg(fw::TipoMensagem::Informacao, fmt::format("Tempo gasto: {:02}:{:02}:{:02}", gasto.count() / 3600,
                                                  gasto.count() / 60 % 60, gasto.count() % 60));
}

static const fw::RegistrarClasse<TVornDPImportarECD> regDPImportarECD{
    "TVornDPImportarECD", "TnDMPowerParamTab", fw::AcoesDoProcesso(kDeclDPImportarECD, "TVornDPImportarECD")};

} // namespace vorn::ecd

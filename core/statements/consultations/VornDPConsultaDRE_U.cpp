#include "core/statements/consultations/VornDPConsultaDRE_U.h"

#include "core/statements/consultations/DocumentosConsultas.h"
#include "core/statements/consultations/RazaoDaLinha.h"
#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

namespace {

using fw::TipoCampo;
using fw::TipoItemParam;

constexpr const char* kClasseDPConsultaDRE = "TVornDPConsultaDRE";
constexpr const char* kResultadoDPConsultaDRE = "nClientDataSet";
constexpr const char* kComparativoDPConsultaDRE = "IGUAL ( PINCLUIRPERIODOANTERIOR , 1 )";

fw::ItemParam SimNaoDPConsultaDRE(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .dicionario = "DICSIMNAO",
            .padrao = "0",
            .requerido = true};
}

fw::ItemParam DataComparativaDPConsultaDRE(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .habilitado = false,
            .regras = {.habilitado = kComparativoDPConsultaDRE, .requerido = kComparativoDPConsultaDRE}};
}

fw::ItemParam CentroCustoDPConsultaDRE() {
    auto item = SimNaoDPConsultaDRE("pGerarCentroCusto", "Gerar Valores por Centro de Custo");
    item.hint = "Gerar Valores por Centro de Custo";
    // Synthetic lines only have no accounts to split.
    item.regras.habilitado = "DIFERENTE ( PGERARSOMENTECONTASSINTETICAS , 1 )";
    return item;
}

const fw::DeclaracaoProcesso kDeclDPConsultaDRE{
    .caption = "Demonstração do Resultado do Exercício",
    .itens =
        {
            {.alias = "pCodigoEmpresa",
             .caption = "Empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .requerido = true},
            {.alias = "pCodigoEstab",
             .caption = "Filial",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB"},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            SimNaoDPConsultaDRE("pIncluirPeriodoAnterior", "Incluir Período Comparativo"),
            DataComparativaDPConsultaDRE("pDataInicialPeriodoAnterior", "Data Inicial Período Comparativo"),
            DataComparativaDPConsultaDRE("pDataFinalPeriodoAnterior", "Data Final Período Comparativo"),
            {.alias = "pTipoSaldo",
             .caption = "Tipo do Saldo",
             .hint = "Selecione o tipo do saldo contábil a calcular",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Societário=0;Fiscal=1"},
            SimNaoDPConsultaDRE("pGerarSomenteContasSinteticas", "Gerar Somente Contas Sintéticas"),
            SimNaoDPConsultaDRE("pGerarNiveisContas", "Gerar Níveis Contas"),
            SimNaoDPConsultaDRE("pDemonstrarUsuario", "Demonstrar Usuário"),
            {.alias = "pCodigoIdioma",
             .hint = "Informe o código do idioma ou deixe em branco para não considerar",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOIDIOMA"},
            {.alias = "pCodigoMoeda",
             .hint = "Informe o código da moeda para conversão",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOMOEDA",
             .padrao = "0"},
            CentroCustoDPConsultaDRE(),
        },
    .resultados =
        {{.nome = kResultadoDPConsultaDRE,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = TipoCampo::Integer, .caption = "Empresa"},
               {.nome = "CODIGODRE", .tipo = TipoCampo::Smallint, .caption = "Demonstração"},
               {.nome = "TIPOCLASSIFDRE",
                .tipo = TipoCampo::Smallint,
                .caption = "Tipo Classificação",
                .dicionario = "DICTIPOCLASSIFDRE"},
               {.nome = "TIPOCLASSIFDREAS", .tipo = TipoCampo::String, .tamanho = 1, .caption = "S/A"},
               {.nome = "CLASSIFCONTADRE",
                .tipo = TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação Conta"},
               {.nome = "CLASSIFCONTA",
                .tipo = TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação Contábil"},
               {.nome = "CONTADRE", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Conta"},
               {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "DESCRCONTADRE", .tipo = TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               fw::CampoValorResultado("SALDOATUAL", "Saldo Atual"),
               fw::CampoValorResultado("SALDOANTERIOR", "Saldo Anterior"),
               {.nome = "CODIGOCENTROCUSTO", .tipo = TipoCampo::Integer, .caption = "Centro de Custo"},
               {.nome = "DESCRCENTROCUSTO",
                .tipo = TipoCampo::String,
                .tamanho = 50,
                .caption = "Descrição Centro de Custo"},
               {.nome = "STYLE", .tipo = TipoCampo::Smallint, .caption = "Estilo"},
               {.nome = "NIVEL", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Nível Conta"},
               {.nome = "NIVELCONTASUPERIOR",
                .tipo = TipoCampo::String,
                .tamanho = 250,
                .caption = "Nível Superior"},
               {.nome = "CLASSIFCONTAPAI",
                .tipo = TipoCampo::String,
                .tamanho = 250,
                .caption = "Classificação Superior"}},
          // Synthetic lines and their accounts are both rows: a column sum would count them twice.
          .totaisGrade = false}},
    .menus = {{.categoria = "30 Consultas",
               .caption = "Demonstração do Resultado do Exercício",
               .ordem = 130}},
};

std::string DataDPConsultaDRE(fw::Data d) {
    return fmt::format("{:02}/{:02}/{:04}", d.Dia(), d.Mes(), d.Ano());
}

std::string TextoCampoDPConsultaDRE(const fw::TnClientDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? std::string() : f.AsString();
}

} // namespace

TVornDPConsultaDRE::TVornDPConsultaDRE(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPConsultaDRE) {}

std::string TVornDPConsultaDRE::GetFormClass() const {
    return "TVornFMConsultaDRE";
}

void TVornDPConsultaDRE::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // Statement lines and cost-centre rows name no account of the chart.
    AdicionarAcaoConsultarRazao(*this, Resultado(kResultadoDPConsultaDRE), "CODIGOEMPRESA;CONTADRE",
                                "pCodigoEmpresa;pContaCtb", "condIGUAL(TIPOCLASSIFDREAS;A)");
}

// The ledger opens on the period and establishments the statement was run for.
void TVornDPConsultaDRE::PeriodoDoRazao() {
    ParametrosConsultarRazao(*this, {{"pCodigoEstab", Param("pCodigoEstab").GetAsString()},
                                     {"pDataInicial", Param("pDataInicial").GetAsDate().ToString()},
                                     {"pDataFinal", Param("pDataFinal").GetAsDate().ToString()}});
}

void TVornDPConsultaDRE::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    PeriodoDoRazao();
    FResultados.Executar(*this, Resultado(kResultadoDPConsultaDRE), Param("pCodigoEmpresa").GetAsString(),
                         [this](int empresa) { ExecutarEmpresa(empresa); },
                         {.indice = consulta_dre::kIndiceResultadoConsultaDRE});
    FResultados.Publicar(*this);
}

void TVornDPConsultaDRE::CarregarParametros(int empresa) {
    const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
    // Yes/no items come as "1" from code and "S" from the web panel.
    const auto sim = [this](const char* alias) { return Param(alias).GetAsBool(); };
    FParams = consulta_dre::TnParametroConf{};
    FParams.CodigoEmpresa = std::to_string(empresa);
    FParams.CodigoEstab = texto("pCodigoEstab");
    FParams.DataInicial = Param("pDataInicial").GetAsDate();
    FParams.DataFinal = Param("pDataFinal").GetAsDate();
    FParams.IncluirPeriodoAnterior = sim("pIncluirPeriodoAnterior");
    if (FParams.IncluirPeriodoAnterior) {
        FParams.DataInicialPeriodoAnterior = Param("pDataInicialPeriodoAnterior").GetAsDate();
        FParams.DataFinalPeriodoAnterior = Param("pDataFinalPeriodoAnterior").GetAsDate();
    }
    FParams.TipoSaldo = texto("pTipoSaldo");
    FParams.GerarSomenteContasSinteticas = sim("pGerarSomenteContasSinteticas");
    FParams.GerarNiveisContas = sim("pGerarNiveisContas");
    FParams.DemonstrarUsuario = sim("pDemonstrarUsuario");
    FParams.CodigoIdioma = texto("pCodigoIdioma");
    FParams.CodigoMoeda = texto("pCodigoMoeda");
    FParams.GerarCentroCusto = sim("pGerarCentroCusto") && !FParams.GerarSomenteContasSinteticas;
}

void TVornDPConsultaDRE::ExecutarEmpresa(int empresa) {
    auto& progresso = Progresso();
    progresso.Texto(fmt::format("Empresa {}: calculando a demonstração do resultado", empresa));
    auto* atual = &FResultados.NovoCds(empresa);
    CarregarParametros(empresa);

    auto lista = consulta_dre::Factory()
                     ->ProcessarSaldoDRE(FParams)
                     ->AtualizarProgresso([&progresso](const std::string& t) { progresso.Avancar(0, t); })
                     // The levels go in before the cost-centre rows, which then arrive with theirs.
                     .LerNiveis([this](const std::string& codigoDre) { return LerNiveis(codigoDre); })
                     .Executar();
    // The generated rows, already in the result's order, become the company's dataset as they are.
    for (auto& [chave, ds] : lista) {
        atual = &FResultados.SubstituirCdsAtual(std::move(ds));
        consulta_dre::Factory()->DataSetSaldo(FParams)->SetarDefinicaoFields(*atual);
    }
    // The result is shown, never saved: it needs no change log.
    if (atual->Active()) atual->LogChanges(false);
    atual->First();
    MostrarColunasPedidasNaWeb(*atual);
    VerificarZeramento(empresa);
    MontarBandas(empresa, *atual);
    MontarDocumento(empresa, *atual);
}

// The browser shows every company's fields, not the grid's bands: the columns the bands hold only for an
// option stay hidden there unless it was asked for (without a comparative period its column would have no
// dates).
void TVornDPConsultaDRE::MostrarColunasPedidasNaWeb(fw::TnClientDataSet& ds) const {
    MostrarColunasDaOpcaoNaWeb(ds, {"TIPOCLASSIFDREAS"}, !FParams.GerarSomenteContasSinteticas);
    MostrarColunasDaOpcaoNaWeb(ds, {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"}, FParams.GerarCentroCusto);
    MostrarColunasDaOpcaoNaWeb(ds, {"NIVEL", "NIVELCONTASUPERIOR", "CLASSIFCONTAPAI"},
                               FParams.GerarNiveisContas);
    MostrarColunasDaOpcaoNaWeb(ds, {"SALDOANTERIOR"}, FParams.IncluirPeriodoAnterior);
}

void TVornDPConsultaDRE::MontarDocumento(int empresa, fw::TnClientDataSet& ds) {
    auto doc = CabecalhoDocumentoConsulta(
        empresa, FParams.CodigoEstab, "Demonstração do Resultado do Exercício", FParams.DemonstrarUsuario);
    doc.periodo = fmt::format("Período: {} a {}", DataDPConsultaDRE(FParams.DataInicial),
                              DataDPConsultaDRE(FParams.DataFinal));
    if (FParams.IncluirPeriodoAnterior) {
        doc.legendaComparativo =
            fmt::format("Período Comparativo: {} a {}", DataDPConsultaDRE(FParams.DataInicialPeriodoAnterior),
                        DataDPConsultaDRE(FParams.DataFinalPeriodoAnterior));
        doc.colunas.push_back(DataDPConsultaDRE(FParams.DataFinalPeriodoAnterior));
    }
    doc.colunas.push_back(DataDPConsultaDRE(FParams.DataFinal));
    LinhasDocumentoDRE(doc, ds, FParams.IncluirPeriodoAnterior);
    FResultados.AdicionarDocumento(std::move(doc));
}

// The plan's structure by line code; a failure to read it is told and leaves the generator's levels.
std::optional<consulta_dre::TnNiveisDRE> TVornDPConsultaDRE::LerNiveis(const std::string& codigoDre) {
    try {
        auto dm = fw::CriarDMNovo("TVornDPConsultaNiveisDRE");
        auto& niveis = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        niveis.Param("pCodigoDRE").SetValue(codigoDre);
        niveis.Executar();
        auto& estrutura = niveis.Componente<fw::TnClientDataSet>("nClientDataSet");
        consulta_dre::TnNiveisDRE porLinha;
        for (estrutura.First(); !estrutura.Eof(); estrutura.Next())
            porLinha[TextoCampoDPConsultaDRE(estrutura, "CONTACTB")] = {
                estrutura.FieldByName("NIVEL").AsInteger(),
                TextoCampoDPConsultaDRE(estrutura, "NIVELCONTASUPERIOR"),
                TextoCampoDPConsultaDRE(estrutura, "CLASSIFCONTAPAI")};
        return porLinha;
    } catch (const std::exception& e) {
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("Encontrado Problema a Consultar os Níveis da DRE: {}", e.what()));
        return std::nullopt;
    }
}

void TVornDPConsultaDRE::VerificarZeramento(int empresa) {
    const auto estabs =
        fw::FilterInterval("CODIGOESTAB", fw::Trim(FParams.CodigoEstab), fw::TipoFiltro::Numerico, true);
    const auto qtd = GetSessao().SQL().PegarQtdRegistro(
        "LCTOCTB",
        "CODIGOORIGLCTOCTB = :pOrigem AND CODIGOEMPRESA = :pEmpresa" + estabs +
            " AND DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal",
        {"ZZ", empresa, FParams.DataInicial, FParams.DataFinal});
    if (qtd != 0) return;
    MsgTree(
        fw::TipoMensagem::Aviso,
        fmt::format(
            "Atenção! Não foi realizado o zeramento dos saldos no período informado para Empresa: {} - {}",
            empresa, NomeEmpresa(empresa)));
}

std::string TVornDPConsultaDRE::NomeEmpresa(int empresa) {
    const auto estab = fw::Trim(FParams.CodigoEstab);
    const int codigo = estab.find_first_not_of("0123456789") == std::string::npos && !estab.empty()
                           ? fw::InteiroOuZero(estab)
                           : 1;
    const auto valores = GetSessao().SQL().PegarValoresCampo(
        "ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA", "E.NOMEEMPRESA, ES.INSCRFEDERAL",
        "ES.CODIGOEMPRESA = :pEmpresa AND ES.CODIGOESTAB = :pEstab", {empresa, codigo});
    return !valores.empty() && !valores[0].IsNull() ? valores[0].AsString() : std::string();
}

void TVornDPConsultaDRE::MontarBandas(int empresa, fw::TnClientDataSet& ds) {
    auto& grid = FResultados.NovoGrid(empresa, ds);
    grid.ConfigurarGridFields(true, true);
    grid.LimparBandas();
    grid.CriarBanda("Empresa", fmt::format("{} - {}", empresa, NomeEmpresa(empresa)));
    grid.CriarBanda("Demonstracao", "Demonstração Resultado Exercício");
    std::vector<const char*> esquerda;
    if (!FParams.GerarSomenteContasSinteticas) esquerda.push_back("TIPOCLASSIFDREAS");
    esquerda.insert(esquerda.end(), {"CONTADRE", "CLASSIFCONTADRE"});
    if (FParams.GerarCentroCusto) esquerda.insert(esquerda.end(), {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"});
    if (FParams.GerarNiveisContas)
        esquerda.insert(esquerda.end(), {"NIVEL", "CLASSIFCONTAPAI", "NIVELCONTASUPERIOR"});
    esquerda.push_back("DESCRCONTADRE");
    for (const char* campo : esquerda)
        grid.SetarBandaField("Demonstracao", campo);
    grid.CriarBanda("Emissao", "Emissão: " + DataDPConsultaDRE(fw::Data::Hoje()));
    grid.CriarBanda("Periodo", fmt::format("Período: {} a {}", DataDPConsultaDRE(FParams.DataInicial),
                                           DataDPConsultaDRE(FParams.DataFinal)));
    grid.CriarBanda("Usuario", FParams.DemonstrarUsuario ? GetSessao().GetUsuario().nome : std::string());
    if (FParams.IncluirPeriodoAnterior) grid.SetarBandaField("Usuario", "SALDOANTERIOR");
    grid.SetarBandaField("Usuario", "SALDOATUAL");
}

static const fw::RegistrarClasse<TVornDPConsultaDRE> regDPConsultaDRE{
    kClasseDPConsultaDRE, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclDPConsultaDRE, kClasseDPConsultaDRE)};

} // namespace vorn

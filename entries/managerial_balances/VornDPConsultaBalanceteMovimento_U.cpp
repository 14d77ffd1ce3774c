#include "entries/managerial_balances/VornDPConsultaBalanceteMovimento_U.h"

#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoDataSetSaldo_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"
#include "framework/accounting/TnDMValorSaldoDebCred.h"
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

#include <charconv>

namespace vorn {

namespace {

using fw::TipoItemParam;

const fw::DeclaracaoProcesso kDeclDPConsultaBalanceteMovimento{
    .caption = "Balancete Débito Crédito Movimento",
    .itens =
        {
            {.alias = "pCodigoEmpresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .requerido = true},
            {.alias = "pCodigoEstab", .tipo = TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pTipoConsultaBalancete",
             .caption = "Tipo Consulta Balancete",
             .tipo = TipoItemParam::Combo,
             .padrao = "1",
             .requerido = true,
             .listaValores = "Débito e Crédito=0;Débito, Crédito e Movimento=1;Movimento=2"},
            {.alias = "pQuebrarMovPeriodo",
             .caption = "Quebrar Movimento por Período",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pGerarCentroCusto",
             .caption = "Gerar Valores por Centro de Custo",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pImpSaldoZero",
             .caption = "Imprimir Contas sem Saldo e sem Movimento",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pTipoSaldoCtb",
             .caption = "Tipo Saldo",
             .hint = "Selecione o tipo do saldo contábil a calcular",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .requerido = true,
             .listaValores = "Societário=0;Fiscal=1"},
            {.alias = "pRelacionarEstab",
             .caption = "Relacionar Filiais",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .requerido = true,
             .listaValores =
                 "Não=0;Sim, sem sintética=1;Sim, com sintética=2;Sim, sintética mais uma filial=3"},
            {.alias = "pDemonstrarUsuario",
             .caption = "Demonstrar Usuário",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pDetalharClienteFornecedor",
             .caption = "Detalhar Clientes/Fornecedores",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pGerarMoedaFuncionalEmReais",
             .caption = "Gerar Moeda Funcional em Reais",
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .requerido = true},
            {.alias = "pFiltroOrigemLcto",
             .caption = "Filtro Origem Lançamentos",
             .tipo = TipoItemParam::Texto,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pCodigoMoeda",
             .hint = "Informe o código da moeda para conversão",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOMOEDA",
             .padrao = "0"},
            {.alias = "pCodigoIdioma",
             .hint = "Informe o código do idioma ou deixe em branco para não considerar",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOIDIOMA"},
        },
    // The columns without month split; a run puts the columns of its own options in.
    .resultados =
        {{.nome = "cdsBalancete",
          .campos =
              {{.nome = "Ordem", .tipo = fw::TipoCampo::Integer},
               {.nome = "Filtros", .tipo = fw::TipoCampo::String, .tamanho = 500},
               {.nome = "CodigoEstab", .tipo = fw::TipoCampo::Integer, .caption = "Estabelecimento"},
               {.nome = "Filial", .tipo = fw::TipoCampo::String, .tamanho = 60, .caption = "Filial"},
               {.nome = "RelacionarFilial", .tipo = fw::TipoCampo::Integer, .caption = "Relacionar Filiais"},
               {.nome = "CodigoConta", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
               {.nome = "TipoConta", .tipo = fw::TipoCampo::String, .tamanho = 10, .caption = "S/A"},
               {.nome = "ClassifConta",
                .tipo = fw::TipoCampo::String,
                .tamanho = 50,
                .caption = "Classificação Conta"},
               {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 500, .caption = "Descrição"},
               {.nome = "CodigoCentroCusto", .tipo = fw::TipoCampo::Integer, .caption = "Centro de Custo"},
               {.nome = "DescrCentroCusto",
                .tipo = fw::TipoCampo::String,
                .tamanho = 50,
                .caption = "Descrição"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               fw::CampoValorResultado("DEBITO", "Débito"),
               fw::CampoValorResultado("CREDITO", "Crédito"),
               fw::CampoValorResultado("MOVIMENTO", "Movimento"),
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual")},
          // "S" marks a title account here; balances and movements are signed by each account's nature.
          .sinteticas =
              fw::LinhasSinteticas{.campo = "TipoConta", .valor = "S", .classificacao = "ClassifConta"},
          .semTotal = {"SaldoAnterior", "Movimento", "SaldoAtual"}}},
    .menus = {{.categoria = "30 Consultas", .caption = "Balancete Débito Crédito Movimento", .ordem = 110}},
};

// The text as a whole number; `padrao` when it is not one.
int NumeroDPConsultaBalanceteMovimento(std::string_view texto, int padrao) {
    const auto t = fw::Trim(texto);
    int n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    return erro == std::errc{} && fim == t.data() + t.size() && !t.empty() ? n : padrao;
}

std::string DataDPConsultaBalanceteMovimento(fw::Data d) {
    return fmt::format("{:02}/{:02}/{:04}", d.Dia(), d.Mes(), d.Ano());
}

} // namespace

TVornDPConsultaBalanceteMovimento::TVornDPConsultaBalanceteMovimento(fw::Sessao& s)
    : TVornDPConsultaBalanceteMovimento(s, kDeclDPConsultaBalanceteMovimento) {}

TVornDPConsultaBalanceteMovimento::TVornDPConsultaBalanceteMovimento(fw::Sessao& s,
                                                                     const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

std::string TVornDPConsultaBalanceteMovimento::GetFormClass() const {
    return "TVornFMConsultaBalanceteMovimento";
}

void TVornDPConsultaBalanceteMovimento::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    FResultados.Executar(*this, Resultado("cdsBalancete"), Param("pCodigoEmpresa").GetAsString(),
                         [this](int empresa) { ExecutarEmpresa(empresa); });
}

void TVornDPConsultaBalanceteMovimento::CarregarParametros(int empresa) {
    const auto texto = [this](const char* alias) { return Param(alias).GetAsString(); };
    // Yes/no items come as "1" from code and "S" from the web panel.
    const auto sim = [this](const char* alias) { return Param(alias).GetAsBool(); };
    FParams = TnParametroConf{};
    FParams.CodigoEmpresa = std::to_string(empresa);
    FParams.CodigoEstab = texto("pCodigoEstab");
    FParams.ImprimirContaSemSaldo = sim("pImpSaldoZero");
    FParams.ImpSaldoZero = FParams.ImprimirContaSemSaldo ? "1" : "0";
    FParams.DetalharClienteFornecedor = sim("pDetalharClienteFornecedor");
    FParams.RelacionarEstab = NumeroDPConsultaBalanceteMovimento(texto("pRelacionarEstab"), 0);
    FParams.DemonstrarUsuario = sim("pDemonstrarUsuario");
    FParams.QuebrarMovPeriodo = sim("pQuebrarMovPeriodo");
    FParams.DataInicial = Param("pDataInicial").GetAsDate();
    FParams.DataFinal = Param("pDataFinal").GetAsDate();
    FParams.GerarCentroCusto = sim("pGerarCentroCusto");
    FParams.GerarMoedaFuncionalEmReais = sim("pGerarMoedaFuncionalEmReais") ? "1" : "0";
    FParams.TipoConsultaBalancete = static_cast<TnTipoConsultaBalancete>(
        NumeroDPConsultaBalanceteMovimento(texto("pTipoConsultaBalancete"), 2));
    FParams.FiltroLctoAtivo = fw::Trim(texto("pFiltroOrigemLcto"));
    FParams.TipoSaldoCtb = texto("pTipoSaldoCtb");
    FParams.CodigoMoeda = texto("pCodigoMoeda");
    FParams.CodigoIdioma = texto("pCodigoIdioma");
}

void TVornDPConsultaBalanceteMovimento::ExecutarEmpresa(int empresa) {
    auto& progresso = Progresso();
    progresso.Texto(fmt::format("Empresa {}: calculando o balancete", empresa));
    auto& atual = FResultados.NovoCds(empresa);
    CarregarParametros(empresa);

    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> lista;
    auto& con = GetSessao().GetConexao();
    con.StartTransactionRO(1);
    try {
        lista = Factory()
                    ->GerarSaldoBalancete(FParams)
                    ->AtualizaProgresso([&progresso](const std::string& t) { progresso.Avancar(1, t); })
                    .Executar();
    } catch (...) {
        con.RollBack(1);
        throw;
    }
    con.CommitRO(1);

    for (auto& [chave, ds] : lista) {
        fw::CopyDataCDS(*ds, atual);
        atual.SetIndexFieldNames(ds->IndexFieldNames());
        Factory()->DataSetSaldo(FParams)->SetarDefinicaoFields(atual);
    }
    atual.First();
    // The browser shows every company's rows: each hides the cost-centre columns unless they were asked for.
    MostrarColunasDaOpcaoNaWeb(atual, {"CODIGOCENTROCUSTO", "DESCRCENTROCUSTO"}, FParams.GerarCentroCusto);
    MontarBandas(empresa, atual);
    VerificarDiferencas(empresa);
}

void TVornDPConsultaBalanceteMovimento::MontarBandas(int empresa, fw::TnClientDataSet& ds) {
    auto& grid = FResultados.NovoGrid(empresa, ds);
    grid.ConfigurarGridFields(true, true);
    grid.LimparBandas();
    const auto estab = NumeroDPConsultaBalanceteMovimento(FParams.CodigoEstab, 1);
    const auto valores = GetSessao().SQL().PegarValoresCampo(
        "ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA", "E.NOMEEMPRESA, ES.INSCRFEDERAL",
        "ES.CODIGOEMPRESA = :pEmpresa AND ES.CODIGOESTAB = :pEstab", {empresa, estab});
    const auto valor = [&](std::size_t i) {
        return i < valores.size() && !valores[i].IsNull() ? valores[i].AsString() : std::string{};
    };
    grid.CriarBanda("Empresa", fmt::format("{} - {}", empresa, valor(0)));
    grid.CriarBanda("CNPJ", "CNPJ: " + valor(1));
    const auto tipo = fw::Trim(Param("pTipoConsultaBalancete").GetAsString());
    grid.CriarBanda("BalanceteMovimento", tipo == "0"   ? "Balancete - Débito e Crédito"
                                          : tipo == "1" ? "Balancete - Débito, Crédito e Movimento"
                                                        : "Balancete - Movimento");
    std::string esquerda = "BalanceteMovimento";
    if (FParams.QuebrarMovPeriodo) {
        grid.CriarBanda("Vazio", " ");
        esquerda = "Vazio";
    }
    for (const char* campo : {"Filial", "CodigoConta", "TipoConta", "ClassifConta", "DescrConta",
                              "CodigoCentroCusto", "DescrCentroCusto"})
        grid.SetarBandaField(esquerda, campo);

    grid.CriarBanda("Emissao", "Emissão: " + DataDPConsultaBalanceteMovimento(fw::Data::Hoje()));
    grid.CriarBanda("Periodo",
                    fmt::format("Período: {} a {}", DataDPConsultaBalanceteMovimento(FParams.DataInicial),
                                DataDPConsultaBalanceteMovimento(FParams.DataFinal)));
    grid.CriarBanda("Usuario", FParams.DemonstrarUsuario ? GetSessao().GetUsuario().nome : "  ");
    if (!FParams.QuebrarMovPeriodo) {
        for (const char* campo : {"SaldoAnterior", "Debito", "Credito", "Movimento", "SaldoAtual"})
            grid.SetarBandaField("Usuario", campo);
        return;
    }
    grid.CriarBanda("VazioUm", "   ");
    grid.SetarBandaField("VazioUm", "SaldoAnterior");
    for (const auto& mes :
         TVornConsultaBalanceteMovimentoDataSetSaldo::Meses(FParams.DataInicial, FParams.DataFinal)) {
        grid.CriarBanda(mes, mes.substr(0, 2) + "/" + mes.substr(2));
        for (const char* prefixo : {"Debito", "Credito", "Movimento"})
            grid.SetarBandaField(mes, prefixo + mes);
    }
    grid.CriarBanda("VazioDois", "    ");
    grid.SetarBandaField("VazioDois", "SaldoAtual");
}

void TVornDPConsultaBalanceteMovimento::VerificarDiferencas(int empresa) {
    auto& dif = fw::CriarDMComo<fw::TnDMValorSaldoDebCred>("TnDMValorSaldoDebCred", this, "DifeGeral");
    struct Liberar {
        ~Liberar() {
            try {
                fw::DestruirDM("TnDMValorSaldoDebCred", "DifeGeral");
            } catch (...) {
                // Freeing a read-only module has nothing to undo.
            }
        }
    } liberar;
    dif.SetUsaAtualizacaoExternalVars(false);
    dif.SetCodigoEmpresa(empresa);
    // Every entry up to the end: the module's query does not open a null start.
    dif.SetDataInicial(fw::Data(1900, 1, 1));
    dif.SetDataFinal(FParams.DataFinal);
    // The company's whole history: from the stored daily totals, not from every entry.
    dif.SetLerSaldosDiarios(true);
    dif.AbrirDiferencaGlobal();
    if (dif.CDS().IsEmpty()) return;
    const auto nome =
        GetSessao().SQL().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {empresa});
    MsgTree(fw::TipoMensagem::Aviso,
            fmt::format("Empresa: {:04} {} - Possui diferenças nos lançamentos contábeis!", empresa,
                        nome.IsNull() ? std::string{} : nome.AsString()));
}

namespace {

// The same screen in two work-area menus.
fw::DeclaracaoProcesso DeclAreaTrabalhoDPConsultaBalanceteMovimento(fw::ModuloSistema modulo,
                                                                    std::string grupo,
                                                                    std::string areaTrabalho) {
    auto d = kDeclDPConsultaBalanceteMovimento;
    d.menus = {{.modulos = {modulo},
                .categoria = "00 Áreas de Trabalho\\03 " + grupo + "\\04 Relatórios",
                .caption = "Consulta - Balancete Débito Crédito Movimento",
                .acaoPai = "actTVornDPConsultaBalanceteMovimento",
                .classeAreaTrabalho = std::move(areaTrabalho)}};
    return d;
}

const fw::DeclaracaoProcesso kDeclDPConsultaBalanceteMovimentoEmprestimo =
    DeclAreaTrabalhoDPConsultaBalanceteMovimento(fw::ModuloSistema::Vorn, "Empréstimos e Financiamentos",
                                                 "TVornDPAreaTrabalhoEmprestimos");
const fw::DeclaracaoProcesso kDeclDPConsultaBalanceteMovimentoParcelamento =
    DeclAreaTrabalhoDPConsultaBalanceteMovimento(fw::ModuloSistema::Drub, "Parcelamento de Tributos",
                                                 "TDrubDPAreaTrabalhoParcelamentos");

} // namespace

TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo::
    TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo(fw::Sessao& s)
    : TVornDPConsultaBalanceteMovimento(s, kDeclDPConsultaBalanceteMovimentoEmprestimo) {}

TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento::
    TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento(fw::Sessao& s)
    : TVornDPConsultaBalanceteMovimento(s, kDeclDPConsultaBalanceteMovimentoParcelamento) {}

static const fw::RegistrarClasse<TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo>
    regDPConsultaBalanceteMovimentoEmprestimo{
        "TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo", "TVornDPConsultaBalanceteMovimento",
        fw::AcoesDoProcesso(kDeclDPConsultaBalanceteMovimentoEmprestimo,
                            "TVornDPConsultaBalanceteMovimentoAreaTrabalhoEmprestimo")};
static const fw::RegistrarClasse<TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento>
    regDPConsultaBalanceteMovimentoParcelamento{
        "TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento", "TVornDPConsultaBalanceteMovimento",
        fw::AcoesDoProcesso(kDeclDPConsultaBalanceteMovimentoParcelamento,
                            "TVornDPConsultaBalanceteMovimentoAreaTrabalhoParcelamento")};

static const fw::RegistrarClasse<TVornDPConsultaBalanceteMovimento> regDPConsultaBalanceteMovimento{
    "TVornDPConsultaBalanceteMovimento", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaBalanceteMovimento, "TVornDPConsultaBalanceteMovimento")};

} // namespace vorn

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <memory>
#include <string>

namespace vorn {
namespace {

using fw::TipoItemParam;

const fw::DeclaracaoProcesso kDeclDPGerarSaldoPlanoConsolidado{
    .caption = "Gerar Saldos Contábeis Plano Consolidado",
    .itens =
        {
            {.alias = "pTipoSaldoCtb",
             .caption = "Tipo Saldo Contábil",
             .hint = "Selecione o tipo do saldo contábil a calcular",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .reset = "0",
             .requerido = true,
             .listaValores = "Societário=0;Fiscal=1"},
            {.alias = "pGrupoEmpresarial",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGORELACAOEMP",
             .reset = "",
             .requerido = true},
            {.alias = "pCodigoEmpresa",
             .hint = "Informe apenas um código empresa",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .reset = ""},
            {.alias = "pDataInicial",
             .caption = "Data Inicial",
             .hint = "Informe a data inicial do filtro",
             .tipo = TipoItemParam::Data,
             .reset = "",
             .requerido = true},
            {.alias = "pDataFinal",
             .caption = "Data Final",
             .hint = "Informe a data final do filtro",
             .tipo = TipoItemParam::Data,
             .reset = "",
             .requerido = true},
            {.alias = "pTipoAgruparData",
             .caption = "Tipo Agrupamento",
             .hint = "Informe o tipo de agrupamento referente as datas",
             .tipo = TipoItemParam::Combo,
             .padrao = "0",
             .reset = "0",
             .requerido = true,
             .listaValores = "Nenhuma=0;Diario=1;Mensal=2"},
            {.alias = "pTotalizarSintetica",
             .caption = "Totalizar Sintéticas",
             .tipo = TipoItemParam::SimNao,
             .padrao = "1",
             .reset = "1",
             .requerido = true},
            {.alias = "pDetalharPorEmpresa",
             .caption = "Detalhar Saldo por Empresa",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pFiltroOrigemLcto",
             .caption = "Filtro Origem Lançamentos",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB",
             .reset = ""},
            {.alias = "pFiltroOrigemLctoValoresEliminacao",
             .caption = "Filtro Origem Lançamentos Valores Eliminação",
             .tipo = TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB",
             .reset = ""},
            {.alias = "pCodigoIdioma",
             .hint = "Informe o código do idioma ou deixe em branco para não considerar",
             .tipo = TipoItemParam::Inteiro,
             .dicionario = "CODIGOIDIOMA",
             .reset = ""},
            {.alias = "pCodigoMoeda",
             .caption = "Moeda para Conversão",
             .hint = "Informe o código da moeda para conversão",
             .tipo = TipoItemParam::Inteiro,
             .padrao = "0",
             .reset = ""},
            {.alias = "pAplicarPercentualParticipacao",
             .caption = "Aplicar Percentual Participação",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirValoresEliminacao",
             .caption = "Exibir Valores Eliminação",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirValoresEliminacaoContaSintetica",
             .caption = "Exibir Valores Eliminação Conta Sintética",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0",
             .requerido = true},
            {.alias = "pExibirLctoAjuste",
             .caption = "Exibir Lançamentos de Ajustes",
             .tipo = TipoItemParam::SimNao,
             .padrao = "0",
             .reset = "0"},
        },
    .resultados =
        {{.nome = "nClientDataSet",
          .campos =
              {{.nome = "CodigoEmpresa", .tipo = fw::TipoCampo::Smallint, .caption = "Empresa"},
               {.nome = "CodigoConta", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
               {.nome = "ClassifConta",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação"},
               {.nome = "DataSaldo", .tipo = fw::TipoCampo::Date, .caption = "Data do Saldo"},
               {.nome = "TipoConta", .tipo = fw::TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição"},
               {.nome = "SemSaldo", .tipo = fw::TipoCampo::Smallint, .caption = "Sem Saldo"},
               fw::CampoValorResultado("SaldoAnterior", "Saldo Anterior"),
               fw::CampoValorResultado("Debito", "Débito"),
               fw::CampoValorResultado("Credito", "Crédito"),
               fw::CampoValorResultado("Movimento", "Movimento"),
               fw::CampoValorResultado("SaldoAtual", "Saldo Atual"),
               {.nome = "PercentParticipacao",
                .tipo = fw::TipoCampo::FMTBcd,
                .tamanho = 18,
                .escala = 4,
                .caption = "% Participação"},
               fw::CampoValorResultado("ValorEliminacaoDebito", "Eliminação Débito"),
               fw::CampoValorResultado("ValorEliminacaoCredito", "Eliminação Crédito"),
               fw::CampoValorResultado("SaldoAjustado", "Saldo Ajustado")}}},
    .menus = {{.categoria = "Processos",
               .caption = "Gerar Saldos Contábeis Plano Consolidado",
               .controlaDireito = false}},
};

// The number the text holds, or the fallback.
int NumeroDPGerarSaldoPlanoConsolidado(const std::string& texto, int fallback) {
    const auto inicio = texto.find_first_not_of(' ');
    if (inicio == std::string::npos) return fallback;
    int valor = 0;
    const auto* fim = texto.data() + texto.size();
    const auto [p, erro] = std::from_chars(texto.data() + inicio, fim, valor);
    return erro == std::errc{} && (p == fim || *p == ' ') ? valor : fallback;
}

std::string SemBrancosDPGerarSaldoPlanoConsolidado(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(' ');
    if (inicio == std::string::npos) return {};
    return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

} // namespace

TVornDPGerarSaldoPlanoConsolidado::TVornDPGerarSaldoPlanoConsolidado(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarSaldoPlanoConsolidado) {}

TPlanoConsolidadoConfig TVornDPGerarSaldoPlanoConsolidado::LerConfig() {
    const auto numero = [&](const char* alias, int fallback) {
        return NumeroDPGerarSaldoPlanoConsolidado(Param(alias).GetAsString(), fallback);
    };
    // Yes/no items arrive as "1"/"0" from the command line and as "S"/"N" from the browser's check boxes.
    const auto sim = [&](const char* alias) { return Param(alias).GetAsBool(); };
    const auto data = [&](const char* alias) { return Param(alias).TentarData().value_or(fw::Data()); };
    TPlanoConsolidadoConfig c;
    c.GrupoEmpresarial = numero("pGrupoEmpresarial", 0);
    c.PlanoConsolidado = fw::TnDMSQLDataSet(GetSessao().GetConexao())
                             .PegarValorCampo("RELACAOEMPCONSOLIDADAS", "CODIGOPLANOGRUPOEMP",
                                              "CODIGORELACAOEMP = :pGrupo", {fw::Variant(c.GrupoEmpresarial)})
                             .AsInt();
    c.CodigoEmpresa = SemBrancosDPGerarSaldoPlanoConsolidado(Param("pCodigoEmpresa").GetAsString());
    c.DataInicial = data("pDataInicial");
    c.DataFinal = data("pDataFinal");
    c.TotalizaSintetica = sim("pTotalizarSintetica");
    const int agrupamento = numero("pTipoAgruparData", 0);
    c.TipoAgrupamento = agrupamento == 1   ? TTipoAgrupamento::Diario
                        : agrupamento == 2 ? TTipoAgrupamento::Mensal
                                           : TTipoAgrupamento::Nenhum;
    c.TipoSaldoCtb = numero("pTipoSaldoCtb", 0) == 1 ? TnTipoSaldoCtb::Fiscal : TnTipoSaldoCtb::Societario;
    c.FiltroOrigemLcto = SemBrancosDPGerarSaldoPlanoConsolidado(Param("pFiltroOrigemLcto").GetAsString());
    c.CodigoIdioma = numero("pCodigoIdioma", 0);
    c.CodigoMoeda = numero("pCodigoMoeda", 0);
    c.DetalharPorEmpresa = sim("pDetalharPorEmpresa");
    c.AplicarPercentualParticipacao = sim("pAplicarPercentualParticipacao");
    c.TotalizarValoresAjuste = sim("pExibirLctoAjuste");
    c.ExibirValoresEliminacaoContaSintetica = sim("pExibirValoresEliminacaoContaSintetica");
    c.FiltroOrigemLctoValoresEliminacao =
        SemBrancosDPGerarSaldoPlanoConsolidado(Param("pFiltroOrigemLctoValoresEliminacao").GetAsString());
    c.TotalizarValoresEliminacao = sim("pExibirValoresEliminacao") && SelecaoCobreGrupo(c);
    return c;
}

bool TVornDPGerarSaldoPlanoConsolidado::SelecaoCobreGrupo(const TPlanoConsolidadoConfig& config) const {
    if (config.CodigoEmpresa.empty()) return true;
    const auto rs =
        fw::ExecutarSQLRO(GetSessao().GetConexao(),
                          "SELECT DISTINCT CODIGOEMPRESA FROM RELACAOEMPCONSOLIDADASDET WHERE "
                          "CODIGORELACAOEMP = :pGrupo AND DATAINICIAL <= :pDataFinal AND (DATAFINAL IS "
                          "NULL OR DATAFINAL >= :pDataInicial)",
                          {fw::Variant(config.GrupoEmpresarial), fw::Variant(config.DataFinal),
                           fw::Variant(config.DataInicial)});
    for (const auto& l : rs->Linhas())
        if (!fw::CheckInInclusion(config.CodigoEmpresa, l[0].AsInt64())) return false;
    return true;
}

void TVornDPGerarSaldoPlanoConsolidado::ExecutarProcesso() {
    // The previous result goes first: after a failure nothing of it is left to read.
    auto publicado = std::make_shared<TResultadoPlanoConsolidado>();
    SetObjeto(kObjLstPlanoConsolidado, publicado);
    Resultado("nClientDataSet").EmptyDataSet();
    auto config = LerConfig();
    config.Progresso = &Progresso();
    *publicado = NovaFactorySaldoPlanoConsolidado()->SaldoPlanoConsolidado(config)->Executar();
    PreencherResultado(*publicado);
}

// Every dataset in one grid, the group's rows first, each row with its company code.
void TVornDPGerarSaldoPlanoConsolidado::PreencherResultado(const TResultadoPlanoConsolidado& saldos) {
    auto& ds = Resultado("nClientDataSet");
    for (const auto& [codigo, saldo] : saldos) {
        std::vector<const fw::TnField*> campos;
        for (const auto& campo : saldo->Fields())
            campos.push_back(&campo);
        const int empresa = codigo;
        // The rows are asked for in order, so the cursor walks along with them.
        saldo->First();
        ds.AcrescentarLinhas(static_cast<std::size_t>(saldo->RecordCount()),
                             [&](std::size_t, std::vector<fw::Variant>& v) {
                                 v[0] = fw::Variant(empresa);
                                 for (std::size_t c = 0; c < campos.size(); ++c)
                                     v[c + 1] = campos[c]->Value();
                                 saldo->Next();
                             });
        saldo->First();
    }
    ds.First();
}

static const fw::RegistrarClasse<TVornDPGerarSaldoPlanoConsolidado> regDPGerarSaldoPlanoConsolidado{
    "TVornDPGerarSaldoPlanoConsolidado", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarSaldoPlanoConsolidado, "TVornDPGerarSaldoPlanoConsolidado")};

} // namespace vorn

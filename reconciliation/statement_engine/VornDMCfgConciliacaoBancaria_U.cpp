#include "reconciliation/statement_engine/VornDMCfgConciliacaoBancaria_U.h"

#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kGrupoCfgConciliacaoBancaria = "Configurações";

fw::CampoTela SimNaoCfgConciliacao(std::string nome, std::string caption, std::string padrao,
                                   std::string hint = {}, std::string grupo = kGrupoCfgConciliacaoBancaria) {
    return {.nome = std::move(nome),
            .coluna = fw::ColunaTexto(1),
            .definicao = fw::DefinicaoSimNao(std::move(caption), std::move(padrao), std::move(hint),
                                             std::move(grupo))};
}

fw::DeclaracaoTela DeclaracaoDMCfgConciliacaoBancaria() {
    auto gerarLcto = SimNaoCfgConciliacao("GERARLCTOAUTO", "Gerar Lançamento Automático", "0");
    auto somenteRelac =
        SimNaoCfgConciliacao("GERARAPENASLCTOCOMRELAC", "Gerar Somente Lançamento com Relacionamento", "0");
    somenteRelac.definicao->regras.habilitado = "IGUAL(GERARLCTOAUTO, \"1\")";
    auto data =
        SimNaoCfgConciliacao("DATA", "Considerar Data", "1", "Utilizar Data para a Conciliação Automática");
    data.definicao->regras.habilitado = "IGUAL(CONCBANCAUTO, \"1\")";
    auto valor = SimNaoCfgConciliacao("VALOR", "Considerar Valor", "1",
                                      "Utilizar Valor para a Conciliação Automática");
    valor.definicao->regras.habilitado = "IGUAL(CONCBANCAUTO, \"1\")";
    auto documento = SimNaoCfgConciliacao("NUMERODOCUMENTO", "Número do documento", "1",
                                          "Utilizar Número do Documento para a Conciliação Automática");
    documento.visible = false;
    documento.readOnly = true;
    fw::TnFieldDefinicao descricao{.caption = "Considerar Descrição Bancária",
                                   .hint = "Utilizar Descrição Bancária para a Conciliação Automática",
                                   .tipo = fw::TipoCampo::Smallint,
                                   .tamanho = 1,
                                   .required = true,
                                   .padrao = fw::Variant(0),
                                   .listaValores = "Não=0;Parcial=1;Exata=2",
                                   .captionGrupo = kGrupoCfgConciliacaoBancaria};
    descricao.regras.habilitado = "IGUAL(CONCBANCAUTO, \"1\")";
    return {
        .tabela = "CFGCONCILIACAOBANCARIA",
        .caption = "Configurações para Importação",
        .chave = "CODIGOEMPRESA",
        .campos = {{.nome = "CODIGOEMPRESA",
                    .caption = "Empresa",
                    .hint = "Informe a empresa",
                    .required = true,
                    .readOnly = true},
                   gerarLcto,
                   somenteRelac,
                   SimNaoCfgConciliacao("CONCBANCAUTO", "Conciliação Automática", "0", "Valor lógico"),
                   data,
                   valor,
                   {.nome = "PERCENTUAL",
                    .coluna = fw::ColunaDecimal(18, 2),
                    .dicionario = "DICPERCENTUAL",
                    .caption = "Percentual",
                    .hint = "Informe o Percentual",
                    .visible = false},
                   {.nome = "VALORMARGEM",
                    .coluna = fw::ColunaDecimal(18, 2),
                    .dicionario = "DICVALOR",
                    .caption = "Valor de margem",
                    .hint = "Informe o Valor do Margem",
                    .visible = false},
                   documento,
                   fw::CampoDefinido("DESCRICAOBANCARIA", descricao),
                   SimNaoCfgConciliacao("VALIDARSALDO", "Efetuar Validação dos Saldos", "0"),
                   SimNaoCfgConciliacao(
                       "GERARCOMPLDESCCLIENT",
                       "Incluir Complemento no Histórico com Descrição Clientes/Fornecedores", "0", {},
                       "Importação do Extrato Bancário")},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria =
                       "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações",
                   .caption = "Configurações para Importação",
                   .ordem = 10}},
    };
}

} // namespace

void TVornDMCfgConciliacaoBancaria::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    for (const auto evento : {fw::Evento::AfterOpen, fw::Evento::AfterPost, fw::Evento::AfterDelete})
        fw::DepoisDoEvento(CDS(), evento, [this] { AtualizarAcoes(); });
}

// One row per company: a company that has one edits it.
void TVornDMCfgConciliacaoBancaria::AtualizarAcoes() {
    HabilitaDesabilitaActions({fw::AcaoDataSet{0}}, CDS().IsEmpty());
}

void TVornDMCfgConciliacaoBancaria::PreencherPadroes() {
    auto& ds = CDS();
    const auto preencher = [&](const char* campo, const fw::Variant& valor, bool tambemZero = false) {
        auto& f = ds.FieldByName(campo);
        if (f.IsNull() || f.AsString().empty() || (tambemZero && f.AsString() == "0"))
            fw::GravarAutomatico(f, valor);
    };
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (!empresa.IsNull()) preencher("CODIGOEMPRESA", empresa, true);
    preencher("NUMERODOCUMENTO", fw::Variant("1"), true);
    preencher("CONCBANCAUTO", fw::Variant("0"));
    preencher("DATA", fw::Variant("1"));
    preencher("VALOR", fw::Variant("1"));
    preencher("DESCRICAOBANCARIA", fw::Variant(0));
    preencher("VALIDARSALDO", fw::Variant("0"));
    preencher("GERARAPENASLCTOCOMRELAC", fw::Variant("0"));
    // Only entries generated automatically may be limited to lines with a relation.
    if (ds.FieldByName("GERARLCTOAUTO").AsString() == "0")
        fw::GravarAutomatico(ds.FieldByName("GERARAPENASLCTOCOMRELAC"), fw::Variant("0"));
    // Tolerances only while the amount is compared.
    if (ds.FieldByName("VALOR").AsString() == "0") {
        fw::GravarAutomatico(ds.FieldByName("PERCENTUAL"), fw::Variant());
        fw::GravarAutomatico(ds.FieldByName("VALORMARGEM"), fw::Variant());
    }
}

void TVornDMCfgConciliacaoBancaria::ValidarDado() {
    PreencherPadroes();
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (ds.FieldByName("DATA").AsString() == "0" && ds.FieldByName("VALOR").AsString() == "0")
        throw fw::EnField("DATA",
                          "Deve-se informar \"Sim\" para pelo menos uma das seguintes configurações: Data ou "
                          "Valor");
    if (!ds.FieldByName("PERCENTUAL").IsNull() && !ds.FieldByName("VALORMARGEM").IsNull())
        throw fw::EnField("VALORMARGEM", "Informe o percentual ou o valor de margem, não os dois!");
    if (ds.State() == fw::EstadoDataSet::Insert) {
        const auto rs = GetSessao().GetConexao().ExecuteQuery(
            "SELECT 1 FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = :pEmpresa",
            {ds.FieldByName("CODIGOEMPRESA").Value()});
        if (rs->RecordCount() > 0)
            throw fw::ENError("Não é permitido cadastrar mais de uma configuração para a mesma empresa!");
    }
}

static const fw::RegistrarCadastro<TVornDMCfgConciliacaoBancaria> regDMCfgConciliacaoBancaria{
    "TVornDMCfgConciliacaoBancaria", DeclaracaoDMCfgConciliacaoBancaria()};

} // namespace vorn

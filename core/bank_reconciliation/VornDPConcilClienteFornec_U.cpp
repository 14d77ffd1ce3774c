#include "core/bank_reconciliation/VornDPConcilClienteFornec_U.h"

#include "core/bank_reconciliation/ExtratoClienteFornec.h"
#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/web/ShowReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace vorn {
namespace {

constexpr const char* kClasseDPConcilClienteFornec = "TVornDPConcilClienteFornec";
constexpr std::size_t kMarcasPorComando = 500;
constexpr const char* kPerguntaDeNovoConcilClienteFornec =
    "Foram efetuadas alterações nos lançamentos, deseja executar o processo de conciliação novamente?";

fw::CampoResultado CampoExtratoConcilClienteFornec(const char* nome, fw::TipoCampo tipo,
                                                   const char* caption = "", int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho, .caption = caption};
}

// The statement's columns; the technical ones are hidden (DepoisConfigurar).
std::vector<fw::CampoResultado> CamposExtratoConcilClienteFornec() {
    using fw::TipoCampo;
    auto valor = [](const char* nome, const char* caption) {
        auto campo = fw::CampoValorResultado(nome, caption);
        campo.formato = "#,##0.00";
        return campo;
    };
    return {CampoExtratoConcilClienteFornec("CHAVELCTOCTB", TipoCampo::String, "", 30),
            CampoExtratoConcilClienteFornec("CONTACTB", TipoCampo::Largeint, "Conta"),
            {.nome = "DATA", .tipo = TipoCampo::Date, .caption = "Data", .formato = "dd/mm/yyyy"},
            CampoExtratoConcilClienteFornec("CHAVELCTO", TipoCampo::Largeint, "Sequência"),
            CampoExtratoConcilClienteFornec("HISTORICO", TipoCampo::String, "Histórico", 400),
            valor("DEBITO", "Débito"),
            valor("CREDITO", "Crédito"),
            CampoExtratoConcilClienteFornec("SALDO", TipoCampo::String, "Saldo", 18),
            fw::CampoValorResultado("SALDOANTERIOR", ""),
            CampoExtratoConcilClienteFornec("TIPO", TipoCampo::Integer),
            CampoExtratoConcilClienteFornec("Natureza", TipoCampo::Integer),
            CampoExtratoConcilClienteFornec("ORIGEM", TipoCampo::String, "", 1),
            CampoExtratoConcilClienteFornec("SEQ", TipoCampo::Integer),
            CampoExtratoConcilClienteFornec("CLIENTEFORNEC", TipoCampo::Integer),
            CampoExtratoConcilClienteFornec("DESCRCONTA", TipoCampo::String, "", 100),
            CampoExtratoConcilClienteFornec("CLASSIF", TipoCampo::String, "", 50),
            CampoExtratoConcilClienteFornec("CODIGOEMPRESA", TipoCampo::Smallint)};
}

const fw::DeclaracaoProcesso kDeclDPConcilClienteFornec{
    .caption = "Conciliar Clientes e Fornecedores",
    .itens = {{.alias = "pGrupo",
               .caption = "Grupo",
               .hint = "Informe o Tipo do Grupo",
               .tipo = fw::TipoItemParam::CheckList,
               .requerido = true,
               .listaValores = "Cliente=1;Fornecedor=2;"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pContaContabil", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"}},
    .resultados = {{.nome = kResultadoConcilClienteFornec,
                    .campos = CamposExtratoConcilClienteFornec(),
                    .totaisGrade = false,
                    .sinteticas = std::nullopt}},
    .menus = {{.categoria = "20 Movimentos", .caption = "Conciliar Clientes e Fornecedores", .ordem = 100}},
};

std::string TextoConcilClienteFornec(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// " and COL in (:pNome0, ...)" with the values bound; "" for none.
std::string FiltroLista(const char* coluna, const std::set<std::string>& itens,
                        std::vector<fw::Variant>& valores) {
    if (itens.empty()) return {};
    std::vector<std::string> nomes;
    for (const auto& item : itens) {
        nomes.push_back(fmt::format(":pLista{}", valores.size()));
        valores.emplace_back(item);
    }
    return fmt::format(" and {} in ({})", coluna, fmt::join(nomes, ", "));
}

} // namespace

int TVornDPConcilClienteFornec::Classificacoes::Tipo(const std::string& classif) const {
    if (cliente.contains(classif)) return 1;
    return fornecedor.contains(classif) ? 2 : 0;
}

TVornDPConcilClienteFornec::TVornDPConcilClienteFornec(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPConcilClienteFornec) {
    auto& grade = Resultado(kResultadoConcilClienteFornec);
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(true);
    for (const char* nome : {"CHAVELCTOCTB", "TIPO", "SALDOANTERIOR", "Natureza", "ORIGEM", "SEQ",
                             "CLIENTEFORNEC", "CLASSIF", "DESCRCONTA", "CODIGOEMPRESA"})
        grade.FieldByName(nome).SetVisible(false);
    CriarTab("tabLancamentos", "Lançamentos não Conciliados");
    auto& abrir = AddAction("actAbrirLctoCtb", "Abrir Cadastro Lançamentos Contábeis",
                            [this](fw::TnAction&) { AbrirLcto(); });
    abrir.SetHint("Cadastro do Lançamentos");
    abrir.SetAtalho("Ctrl+Enter");
    auto& relatorio =
        AddAction("actExibirRelatorioLctoCtb", "Relatório", [this](fw::TnAction&) { ExibirRelatorio(); });
    relatorio.SetHint("Imprimir Dados da Consulta");
    relatorio.SetAtalho("F6");
    PublicarAcaoResultado("actAbrirLctoCtb");
    PublicarAcaoResultado("actExibirRelatorioLctoCtb");
}

int TVornDPConcilClienteFornec::EmpresaAtiva() {
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva", 0));
}

// Both boxes ticked (or anything but one kind) stands for customers and suppliers.
int TVornDPConcilClienteFornec::Grupo() {
    const auto valor = fw::Trim(Param("pGrupo").GetAsString());
    return valor == "1" || valor == "2" ? valor[0] - '0' : 3;
}

void TVornDPConcilClienteFornec::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    const int empresa = EmpresaAtiva();
    if (empresa <= 0) throw fw::ENError("Código da empresa inválido!");
    GetSessao().ExigirEmpresa(empresa);
    const auto inicio = Param("pDataInicial").TentarData();
    const auto fim = Param("pDataFinal").TentarData();
    if (!inicio) throw fw::EnParam("pDataInicial", "Data inicial incorreta!");
    if (!fim) throw fw::EnParam("pDataFinal", "Data final incorreta!");
    if (*inicio > *fim) throw fw::EnParam("pDataInicial", "Data inicial maior que data final!");
    std::vector<fw::Variant> valores;
    FiltroSelecaoOrcamento("L.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()), "pCodigoEstab",
                           valores);
    FiltroSelecaoOrcamento("P.CONTACTB", fw::Trim(Param("pContaContabil").GetAsString()), "pContaContabil",
                           valores);
}

ConfigHistComplClienteFornec TVornDPConcilClienteFornec::LerConfiguracao(int grupo) {
    std::vector<fw::Variant> valores;
    std::string sql = "select CLIENTEFORNECEDOR, CODIGOHISTCTB, ORDEMCOMPLEM from CFGCONCILHISTCOMPL";
    if (grupo != 3) {
        sql += " where CLIENTEFORNECEDOR = :pGrupo";
        valores.emplace_back(grupo);
    }
    ConfigHistComplClienteFornec config;
    const auto linhas = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    for (const auto& l : linhas->Linhas())
        config.Adicionar(l[1].AsInt64(), static_cast<int>(l[0].AsInt64()),
                         l[2].IsNull() ? 0 : static_cast<int>(l[2].AsInt64()));
    return config;
}

TVornDPConcilClienteFornec::Classificacoes TVornDPConcilClienteFornec::LerClassificacoes(int empresa,
                                                                                         int grupo) {
    auto& con = GetSessao().GetConexao();
    Classificacoes c;
    const auto pessoas =
        con.ExecuteQuery("select CLASSIFCONTA, TIPOPESSOA from CFGPLANOESPECPESSOA where "
                         "CODIGOEMPRESA = :pCodigoEmpresa and TIPOPESSOA in (:pTipo1, :pTipo2)",
                         {empresa, grupo == 2 ? 2 : 1, grupo == 1 ? 1 : 2});
    for (const auto& l : pessoas->Linhas())
        if (!l[0].IsNull()) (l[1].AsInt64() == 1 ? c.cliente : c.fornecedor).insert(l[0].AsString());
    const auto plano = con.ExecuteQuery(
        "select CLASSIFCLIENTE, CLASSIFFORNEC from CFGPLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa",
        {empresa});
    for (const auto& l : plano->Linhas()) {
        if (grupo != 2 && !TextoConcilClienteFornec(l[0]).empty())
            c.cliente.insert(TextoConcilClienteFornec(l[0]));
        if (grupo != 1 && !TextoConcilClienteFornec(l[1]).empty())
            c.fornecedor.insert(TextoConcilClienteFornec(l[1]));
    }
    return c;
}

// The open sides of both kinds of the chosen accounts up to the final date; there is no lower bound, so
// older open items take part too. One pass over the company's entries in the order SQLite stores them (by
// key) gives both sides of each entry: a read by date reaches the table in random order, and a company
// whose entries outgrow the page cache would read the table back from the file, once per side.
std::vector<LadoAbertoClienteFornec>
TVornDPConcilClienteFornec::LerLadosAbertos(int empresa, const Classificacoes& classif) {
    auto& con = GetSessao().GetConexao();
    std::set<std::string> todas = classif.cliente;
    todas.insert(classif.fornecedor.begin(), classif.fornecedor.end());
    const auto contaCtb = fw::Trim(Param("pContaContabil").GetAsString());
    // Built in text order: the values are bound by their position in the text.
    std::vector<fw::Variant> valores;
    const auto conta = [&](const char* alias, const char* coluna, const char* flag) {
        auto sql = fmt::format("left join PLANOESPEC {0} on {2} and {0}.CODIGOEMPRESA = "
                               "L.CODIGOEMPRESA and {0}.CONTACTB = L.{1}",
                               alias, coluna, vorn::CondicaoFlagAbertaConciliacao(std::string("L.") + flag));
        sql += FiltroLista(fmt::format("{}.CLASSIFCONTA", alias).c_str(), todas, valores);
        sql += FiltroSelecaoOrcamento(fmt::format("{}.CONTACTB", alias), contaCtb, "pContaContabil", valores);
        return sql;
    };
    auto sql =
        fmt::format("select L.CHAVELCTOCTB, L.VALORLCTOCTB, L.CODIGOHISTCTB, L.DATALCTOCTB, "
                    "L.COMPLHIST, H.DESCRHISTCTB, D.CONTACTB, D.CLASSIFCONTA, D.DESCRCONTA, C.CONTACTB, "
                    "C.CLASSIFCONTA, C.DESCRCONTA from LCTOCTB L{} ",
                    con.GetDialeto() == fw::Dialeto::SQLite ? " indexed by sqlite_autoindex_LCTOCTB_1" : "");
    sql += conta("D", "CONTACTBDEB", "LCTOCONCILDEB");
    sql += " ";
    sql += conta("C", "CONTACTBCRED", "LCTOCONCILCRED");
    sql += " left join HISTORICOCTB H on H.CODIGOHISTCTB = L.CODIGOHISTCTB where L.CODIGOEMPRESA = "
           ":pCodigoEmpresa and L.DATALCTOCTB <= :pDataFinal";
    valores.emplace_back(empresa);
    valores.emplace_back(*Param("pDataFinal").TentarData());
    sql += FiltroSelecaoOrcamento("L.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                                  "pCodigoEstab", valores);
    sql += " and (D.CONTACTB is not null or C.CONTACTB is not null)";
    // The debit sides first, then the credit ones.
    std::vector<LadoAbertoClienteFornec> debitos, creditos;
    const auto leitura = fw::ExecutarSQLCursor(con, sql, valores);
    auto& l = *leitura;
    const auto texto = [&l](std::size_t i) { return l.IsNull(i) ? std::string() : l.GetTexto(i); };
    while (l.Proximo()) {
        LadoAbertoClienteFornec entrada{.chave = l.GetInt64(0),
                                        .valor = l.IsNull(1) ? fw::Decimal() : l.GetDecimal(1),
                                        .historico = l.IsNull(2) ? 0 : l.GetInt64(2),
                                        .data = l.Valor(3).AsData(),
                                        .complemento = texto(4),
                                        .descricaoHistorico = texto(5)};
        // The side of the account in `coluna` (its code, classification and name).
        const auto lado = [&](char origem, std::size_t coluna, LadoAbertoClienteFornec novo) {
            novo.conta = l.GetInt64(coluna);
            novo.origem = origem;
            novo.classificacao = texto(coluna + 1);
            novo.tipoConta = classif.Tipo(novo.classificacao);
            novo.descricaoConta = texto(coluna + 2);
            return novo;
        };
        // Both sides of one entry on the chosen accounts give two sides.
        const bool debito = !l.IsNull(6), credito = !l.IsNull(9);
        if (debito) debitos.push_back(lado('D', 6, credito ? entrada : std::move(entrada)));
        if (credito) creditos.push_back(lado('C', 9, std::move(entrada)));
    }
    debitos.reserve(debitos.size() + creditos.size());
    std::move(creditos.begin(), creditos.end(), std::back_inserter(debitos));
    return debitos;
}

// Every mark, a side only while still open, in the run's transaction. The debit and credit marks go in
// turns, the highest keys first: each page of the entries is written once, and the first ones written are
// those the read left in the page cache.
std::int64_t TVornDPConcilClienteFornec::GravarMarcas(int empresa,
                                                      const std::vector<LadoAbertoClienteFornec>& lados,
                                                      const std::vector<std::size_t>& conciliados) {
    const auto chavesDo = [&](char origem) {
        std::vector<std::int64_t> chaves;
        for (const auto i : conciliados)
            if (lados[i].origem == origem) chaves.push_back(lados[i].chave);
        std::sort(chaves.begin(), chaves.end(), std::greater<>());
        chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
        return chaves;
    };
    const auto debitos = chavesDo('D');
    const auto creditos = chavesDo('C');
    vorn::RegistroConciliacaoExtrato registro(GetSessao());
    const auto marcar = [&](vorn::LadoConciliacao lado, const std::vector<std::int64_t>& chaves,
                            std::size_t inicio) {
        const auto fim = std::min(chaves.size(), inicio + kMarcasPorComando);
        return registro.MarcarLctos(empresa, lado,
                                    {chaves.begin() + static_cast<std::ptrdiff_t>(inicio),
                                     chaves.begin() + static_cast<std::ptrdiff_t>(fim)},
                                    vorn::FlagConciliacao::Conciliada, vorn::FlagLidaConciliacao::Aberta());
    };
    std::int64_t total = 0;
    std::size_t d = 0, c = 0;
    while (d < debitos.size() || c < creditos.size()) {
        // The block whose first key is the higher one goes next.
        if (c >= creditos.size() || (d < debitos.size() && debitos[d] >= creditos[c])) {
            total += marcar(vorn::LadoConciliacao::Debito, debitos, d);
            d += kMarcasPorComando;
        } else {
            total += marcar(vorn::LadoConciliacao::Credito, creditos, c);
            c += kMarcasPorComando;
        }
    }
    return total;
}

void TVornDPConcilClienteFornec::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    totalConciliados_ = 0;
    Resultado(kResultadoConcilClienteFornec).EmptyDataSet();
    const int empresa = EmpresaAtiva();
    const int grupo = Grupo();
    std::int64_t total = 0;
    try {
        // The marks and the statement read after them are one transaction: a failure leaves no mark.
        fw::Transacao transacao(GetSessao().GetConexao());
        const auto config = LerConfiguracao(grupo);
        const auto lados = LerLadosAbertos(empresa, LerClassificacoes(empresa, grupo));
        const auto conciliados = LadosConciliadosClienteFornec(lados, config);
        total = GravarMarcas(empresa, lados, conciliados);
        MontarExtrato(empresa, lados, conciliados, config);
        transacao.Confirmar();
    } catch (const fw::EnOperacaoCancelada&) {
        Resultado(kResultadoConcilClienteFornec).EmptyDataSet();
        throw;
    } catch (const std::exception& e) {
        Resultado(kResultadoConcilClienteFornec).EmptyDataSet();
        throw fw::ENError(fw::TextoErroParaUsuario(e));
    }
    totalConciliados_ = total;
    if (total > 0)
        MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Foram Conciliados {} Lançamentos !", total));
}

// Opening balances before the period of the accounts the run covers.
void TVornDPConcilClienteFornec::LerAnteriores(int empresa, const std::set<std::string>& classificacoes,
                                               std::map<std::int64_t, AnteriorClienteFornec>& anteriores) {
    std::vector<fw::Variant> valores{fw::Variant(empresa), fw::Variant(*Param("pDataInicial").TentarData())};
    auto sql = std::string(
        "select L.CONTACTB, L.NATUREZASALDO, P.CLASSIFCONTA, L.VALORSALDO from IMPLSALDOCTB L join "
        "PLANOESPEC P on L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.CONTACTB = P.CONTACTB where "
        "L.CODIGOEMPRESA = :pCodigoEmpresa and L.TIPOLANCAMENTO = 'LN' and L.DATASALDO < "
        ":pDataInicial");
    // In text order: the values are bound by their position in the text.
    sql += FiltroSelecaoOrcamento("L.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                                  "pCodigoEstab", valores);
    sql += FiltroLista("P.CLASSIFCONTA", classificacoes, valores);
    sql += FiltroSelecaoOrcamento("P.CONTACTB", fw::Trim(Param("pContaContabil").GetAsString()),
                                  "pContaContabil", valores);
    const auto linhas = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    for (const auto& l : linhas->Linhas()) {
        auto& a = anteriores[l[0].AsInt64()];
        const auto valor = l[3].IsNull() ? fw::Decimal() : l[3].AsDecimal();
        (l[1].IsNull() || l[1].AsInt64() == 1 ? a.debito : a.credito) += valor;
        if (a.classificacao.empty()) a.classificacao = TextoConcilClienteFornec(l[2]);
    }
}

// What stays open: the sides of the period in the statement, the earlier ones in the previous balances.
void TVornDPConcilClienteFornec::MontarExtrato(int empresa, const std::vector<LadoAbertoClienteFornec>& lados,
                                               const std::vector<std::size_t>& conciliados,
                                               const ConfigHistComplClienteFornec& config) {
    EntradaExtratoClienteFornec e{.dataInicial = *Param("pDataInicial").TentarData(),
                                  .dataFinal = *Param("pDataFinal").TentarData()};
    const auto naturezas = GetSessao().GetConexao().ExecuteQuery(
        "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, "
        "NATURGRUPO8, NATURGRUPO9 from CFGPLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    if (naturezas->RecordCount() > 0)
        for (int g = 1; g <= 9; ++g)
            if (const auto& v = naturezas->Valor(0, g - 1); !v.IsNull()) e.naturezas[g] = v.AsInt();
    std::vector<bool> fechado(lados.size(), false);
    for (const auto i : conciliados)
        fechado[i] = true;
    std::set<std::string> classificacoes;
    for (std::size_t i = 0; i < lados.size(); ++i) {
        const auto& l = lados[i];
        classificacoes.insert(l.classificacao);
        if (fechado[i]) continue;
        if (l.data < e.dataInicial) {
            auto& a = e.anteriores[l.conta];
            (l.origem == 'D' ? a.debito : a.credito) += l.valor;
            a.classificacao = l.classificacao;
        }
        e.lados.push_back({.conta = l.conta,
                           .chaveLcto = l.chave,
                           .chaveGrupo = ChaveGrupoClienteFornec(l, config),
                           .origem = l.origem,
                           .valor = l.valor,
                           .data = l.data,
                           .historico = fw::MontarHist(l.descricaoHistorico, l.complemento),
                           .classificacao = l.classificacao,
                           .descricaoConta = l.descricaoConta,
                           .tipoConta = l.tipoConta});
    }
    if (!classificacoes.empty()) LerAnteriores(empresa, classificacoes, e.anteriores);
    auto& grade = Resultado(kResultadoConcilClienteFornec);
    grade.EmptyDataSet();
    for (const auto& l : MontarExtratoClienteFornec(e)) {
        grade.Append();
        const auto campo = [&](const char* nome, const fw::Variant& v) {
            fw::GravarAutomatico(grade.FieldByName(nome), v);
        };
        campo("CHAVELCTOCTB", l.chaveGrupo);
        if (l.conta != 0) campo("CONTACTB", static_cast<long long>(l.conta));
        campo("DATA", l.data);
        if (l.chaveLcto != 0) campo("CHAVELCTO", static_cast<long long>(l.chaveLcto));
        campo("HISTORICO", l.historico);
        if (l.debito) campo("DEBITO", *l.debito);
        if (l.credito) campo("CREDITO", *l.credito);
        if (!l.saldo.empty()) campo("SALDO", l.saldo);
        campo("SALDOANTERIOR", l.saldoAnterior.value_or(fw::Decimal()));
        campo("TIPO", l.natureza == 1 ? 1 : -1);
        campo("Natureza", l.natureza);
        if (l.origem != ' ') campo("ORIGEM", std::string(1, l.origem));
        campo("SEQ", l.seq);
        if (l.clienteFornec != 0) campo("CLIENTEFORNEC", l.clienteFornec);
        campo("DESCRCONTA", l.descricaoConta);
        campo("CLASSIF", l.classificacao);
        campo("CODIGOEMPRESA", empresa);
        grade.Post();
    }
    grade.First();
}

void TVornDPConcilClienteFornec::AbrirLcto() {
    auto& grade = Resultado(kResultadoConcilClienteFornec);
    if (!grade.Active() || grade.IsEmpty()) return;
    const auto& chaveCampo = grade.FieldByName("CHAVELCTO");
    const int empresa = EmpresaAtiva();
    const std::optional<long long> chave =
        chaveCampo.IsNull() ? std::nullopt : std::optional<long long>(chaveCampo.AsInt64());
    const auto preparar = [empresa, chave](fw::TnDM& dm) {
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(dm);
        tela.SetVerificaSelecaoManual("");
        // A header row opens the screen without an entry.
        tela.SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(empresa)},
                              {"CHAVELCTOCTB", chave ? fw::Variant(*chave) : fw::Variant(0LL)}});
        tela.FetchRegistros();
    };
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Tela,
                                    .classe = classe,
                                    .caption = chave ? fmt::format("Lançamento {}", *chave) : "Lançamentos",
                                    .preparar = preparar}))
        return;
    if (fw::EhHttpExe()) return;
    {
        auto modulo = fw::CriarDMNovo(classe);
        preparar(*modulo);
        fw::ShowFormModal(*modulo);
    }
    if (fw::nMessageDlg(kPerguntaDeNovoConcilClienteFornec, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "TVornDPConcilClienteFornec.ExecutarNovamente") == 0)
        Executar();
}

// The report reads the statement through a reference that lives as long as this call: the dataset stays
// the process's.
std::optional<std::filesystem::path> TVornDPConcilClienteFornec::ExibirRelatorio() {
    auto& grade = Resultado(kResultadoConcilClienteFornec);
    if (!grade.Active() || grade.IsEmpty()) return std::nullopt;
    const auto linha = grade.RecNo();
    struct Voltar {
        fw::TnClientDataSet& grade;
        int linha;
        ~Voltar() {
            if (linha < 1 || linha > grade.RecordCount()) return;
            grade.First();
            grade.MoveBy(linha - 1);
        }
    } voltar{grade, linha};
    try {
        const int modo =
            fw::nMessageDlg("Informe o Modo de Impressão...", fw::TipoDialogo::Confirmacao,
                            {"Gráfico", "Texto", "Cancelar"}, "TVornDPConcilClienteFornec.ModoImpressao");
        if (modo != 0 && modo != 1) return std::nullopt;
        fw::ReferenciaRelatorio referencia(GetSessao(), grade);
        const auto data = [&](const char* alias) { return Param(alias).TentarData()->ToString(); };
        return fw::ShowReport(GetSessao(), "VornRRConciliacaoFornecedor",
                              {{"ReportFor", modo == 0 ? "1" : "2"},
                               {"pDataInicial", data("pDataInicial")},
                               {"pDataFinal", data("pDataFinal")},
                               {"pClientRefer", referencia.Texto()},
                               {"pCodigoEmpresa", std::to_string(EmpresaAtiva())}});
    } catch (const fw::EPerguntaSemResposta&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Problema ao imprimir os dados da consulta!\r\nErro: ") +
                          fw::TextoErroParaUsuario(e));
    }
}

static const fw::RegistrarClasse<TVornDPConcilClienteFornec> regDPConcilClienteFornec{
    kClasseDPConcilClienteFornec, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConcilClienteFornec, kClasseDPConcilClienteFornec)};

} // namespace vorn

#include "core/bank_reconciliation/VornDPConcilClienteFornec_U.h"

#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kClasseDPConcilClienteFornec = "TVornDPConcilClienteFornec";
constexpr std::size_t kMarcasPorComando = 500;

const fw::DeclaracaoProcesso kDeclDPConcilClienteFornec{
    .caption = "Conciliar Clientes e Fornecedores",
    .itens = {{.alias = "pGrupo",
               .caption = "Grupo",
               .hint = "Informe o Tipo do Grupo",
               .tipo = fw::TipoItemParam::CheckList,
               .requerido = true,
               .listaValores = "Cliente=1;Fornecedor=2;"},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pContaContabil", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"}},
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
    : TnDMPowerParam(s, kDeclDPConcilClienteFornec) {}

int TVornDPConcilClienteFornec::EmpresaAtiva() {
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva", 0));
}

// Both boxes ticked (or anything but one kind) stands for customers and suppliers.
int TVornDPConcilClienteFornec::Grupo() {
    const auto valor = fw::Trim(Param("pGrupo").GetAsString());
    return valor == "1" || valor == "2" ? valor[0] - '0' : 3;
}

void TVornDPConcilClienteFornec::ValidarDado() {
    TnDMPowerParam::ValidarDado();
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
// older open items take part too.
std::vector<LadoAbertoClienteFornec>
TVornDPConcilClienteFornec::LerLadosAbertos(int empresa, const Classificacoes& classif) {
    std::vector<fw::Variant> valores{fw::Variant(empresa), fw::Variant(*Param("pDataFinal").TentarData())};
    std::set<std::string> todas = classif.cliente;
    todas.insert(classif.fornecedor.begin(), classif.fornecedor.end());
    const auto filtros = [&] {
        return FiltroSelecaoOrcamento("L.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                                      "pCodigoEstab", valores) +
               FiltroLista("P.CLASSIFCONTA", todas, valores) +
               FiltroSelecaoOrcamento("P.CONTACTB", fw::Trim(Param("pContaContabil").GetAsString()),
                                      "pContaContabil", valores);
    };
    const auto lado = [&](const char* origem, const char* conta, const char* flag) {
        return fmt::format("select P.CONTACTB, L.CHAVELCTOCTB, {0}, L.VALORLCTOCTB, L.CODIGOHISTCTB, "
                           "L.DATALCTOCTB, L.COMPLHIST, P.CLASSIFCONTA from LCTOCTB L join PLANOESPEC P on "
                           "L.CODIGOEMPRESA = P.CODIGOEMPRESA and L.{1} = P.CONTACTB where L.CODIGOEMPRESA = "
                           ":pCodigoEmpresa and L.DATALCTOCTB <= :pDataFinal and L.{2} = '0'",
                           origem, conta, flag) +
               filtros();
    };
    const auto sql = lado("'D'", "CONTACTBDEB", "LCTOCONCILDEB") + " union all " +
                     lado("'C'", "CONTACTBCRED", "LCTOCONCILCRED");
    std::vector<LadoAbertoClienteFornec> lados;
    const auto linhas = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    lados.reserve(linhas->RecordCount());
    for (const auto& l : linhas->Linhas())
        lados.push_back({.conta = l[0].AsInt64(),
                         .chave = l[1].AsInt64(),
                         .origem = TextoConcilClienteFornec(l[2]) == "C" ? 'C' : 'D',
                         .valor = l[3].IsNull() ? fw::Decimal() : l[3].AsDecimal(),
                         .historico = l[4].IsNull() ? 0 : l[4].AsInt64(),
                         .data = l[5].AsData(),
                         .complemento = TextoConcilClienteFornec(l[6]),
                         .tipoConta = classif.Tipo(TextoConcilClienteFornec(l[7]))});
    return lados;
}

// Every mark in one transaction, a side only while still open; any failure undoes them all and is raised.
std::int64_t TVornDPConcilClienteFornec::GravarMarcas(int empresa,
                                                      const std::vector<LadoAbertoClienteFornec>& lados,
                                                      const std::vector<std::size_t>& conciliados) {
    auto& con = GetSessao().GetConexao();
    std::int64_t total = 0;
    fw::Transacao transacao(con);
    for (const char origem : {'D', 'C'}) {
        std::vector<std::int64_t> chaves;
        for (const auto i : conciliados)
            if (lados[i].origem == origem) chaves.push_back(lados[i].chave);
        std::sort(chaves.begin(), chaves.end());
        chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
        const char* flag = origem == 'D' ? "LCTOCONCILDEB" : "LCTOCONCILCRED";
        for (std::size_t inicio = 0; inicio < chaves.size(); inicio += kMarcasPorComando) {
            std::vector<fw::Variant> valores{fw::Variant(empresa)};
            std::vector<std::string> nomes;
            for (std::size_t i = inicio; i < std::min(chaves.size(), inicio + kMarcasPorComando); ++i) {
                nomes.push_back(fmt::format(":pChave{}", i - inicio));
                valores.emplace_back(chaves[i]);
            }
            total += con.ExecuteDirect(fmt::format("update LCTOCTB set {0} = '1' where CODIGOEMPRESA = "
                                                   ":pCodigoEmpresa and {0} = '0' and CHAVELCTOCTB in ({1})",
                                                   flag, fmt::join(nomes, ", ")),
                                       valores);
        }
    }
    transacao.Confirmar();
    return total;
}

void TVornDPConcilClienteFornec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    totalConciliados_ = 0;
    const int empresa = EmpresaAtiva();
    const int grupo = Grupo();
    std::int64_t total = 0;
    try {
        const auto config = LerConfiguracao(grupo);
        const auto lados = LerLadosAbertos(empresa, LerClassificacoes(empresa, grupo));
        total = GravarMarcas(empresa, lados, LadosConciliadosClienteFornec(lados, config));
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(fw::TextoErroParaUsuario(e));
    }
    totalConciliados_ = total;
    if (total > 0)
        MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Foram Conciliados {} Lançamentos !", total));
}

static const fw::RegistrarClasse<TVornDPConcilClienteFornec> regDPConcilClienteFornec{
    kClasseDPConcilClienteFornec, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConcilClienteFornec, kClasseDPConcilClienteFornec)};

} // namespace vorn

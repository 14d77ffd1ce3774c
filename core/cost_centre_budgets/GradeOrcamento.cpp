#include "core/cost_centre_budgets/GradeOrcamento.h"

#include "core/cost_centre_budgets/RegrasOrcamentoGer.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/RegrasRateioCentroCusto.h"
#include "framework/base/Data.h"
#include "framework/base/Log.h"
#include "framework/db/Comando.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

constexpr int kContaSinteticaGrade = 1;

const std::array<std::string, kMesesOrcamento>& CamposMesesGrade() {
    static const std::array<std::string, kMesesOrcamento> campos{
        "SALDO_JANEIRO",  "SALDO_FEVEREIRO", "SALDO_MARCO",    "SALDO_ABRIL",
        "SALDO_MAIO",     "SALDO_JUNHO",     "SALDO_JULHO",    "SALDO_AGOSTO",
        "SALDO_SETEMBRO", "SALDO_OUTUBRO",   "SALDO_NOVEMBRO", "SALDO_DEZEMBRO"};
    return campos;
}

std::int64_t CodigoGrade(const std::string& texto) {
    std::int64_t v = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return v;
}

Decimal DecimalGrade(const fw::Comando& cmd, std::size_t coluna) {
    return cmd.IsNull(coluna) ? Decimal() : cmd.GetDecimal(coluna);
}

// The chart rows the selection keeps, in chart order.
std::vector<ContaOrcamento> ContasSelecionadas(const fw::RowSet& plano, std::string_view selecao) {
    std::vector<ContaOrcamento> todas;
    todas.reserve(plano.RecordCount());
    for (std::size_t i = 0; i < plano.RecordCount(); ++i)
        todas.push_back(
            {.conta = plano.Valor(i, 0).AsInt64(),
             .classif = plano.Valor(i, 2).IsNull() ? std::string() : plano.Valor(i, 2).AsString(),
             .descr = plano.Valor(i, 3).IsNull() ? std::string() : plano.Valor(i, 3).AsString(),
             .sintetica = !plano.Valor(i, 1).IsNull() && plano.Valor(i, 1).AsInt() == kContaSinteticaGrade});
    std::vector<std::pair<std::string, std::string>> itens;
    try {
        itens = fw::ParseIntervalo(selecao, fw::TipoFiltro::Numerico);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pContaCtb", e.what());
    }
    if (itens.empty()) return todas;

    std::set<std::int64_t> analiticas;
    std::vector<std::string> grupos;
    for (const auto& [de, ate] : itens) {
        const auto inicio = CodigoGrade(de);
        const auto fim = CodigoGrade(ate);
        if (inicio == fim) {
            if (inicio == 0)
                throw fw::EnParam("pContaCtb", fmt::format("A Conta Contábil {} é inválida.", de));
            if (std::ranges::none_of(todas, [&](const auto& c) { return c.conta == inicio; }))
                throw fw::EnParam("pContaCtb", fmt::format("A Conta Contábil {} não está cadastrada.", de));
        }
        for (const auto& c : todas)
            if (c.conta >= inicio && c.conta <= fim) {
                if (c.sintetica)
                    grupos.push_back(c.classif);
                else
                    analiticas.insert(c.conta);
            }
    }
    if (!grupos.empty() && !analiticas.empty())
        throw fw::EnParam("pContaCtb", "Selecione contas Analíticas ou contas Sintéticas.");
    std::vector<ContaOrcamento> escolhidas;
    for (auto& c : todas) {
        // A group brings every account whose classification begins with its own.
        const bool doGrupo =
            std::ranges::any_of(grupos, [&](const std::string& g) { return c.classif.starts_with(g); });
        if (doGrupo || analiticas.contains(c.conta)) escolhidas.push_back(std::move(c));
    }
    return escolhidas;
}

// The grouped sums of one budget table for the year: account (and cost centre), month, sum, rows, rows dated
// the first day. Read row by row: a year holds one row per cell, kept only in the grid.
std::unique_ptr<fw::Comando> SomasDoAno(fw::Conexao& con, const ChaveOrcamento& chave, bool gerencial) {
    const std::string_view tabela = gerencial ? "ORCAMENTOGER" : "ORCAMENTOCTB";
    const std::string_view data = gerencial ? "DATAORCAMGER" : "DATAORCAM";
    const std::string_view valor = gerencial ? "VALORORCAMGER" : "VALORORCAM";
    const std::string_view centro = gerencial ? "CODIGOCENTROCUSTO, " : "";
    const auto sql =
        fmt::format("select CONTACTB, {0}{{MONTH({1})}} as MES, sum({2}) as VALOR, count(*) as LINHAS, "
                    "sum(case when {{DAY({1})}} = 1 then 1 else 0 end) as PRIMEIRODIA from {3} "
                    "where CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOTIPOORCAM = :pTipo "
                    "and CODIGOMOEDA = :pMoeda and {1} between :pInicio and :pFim "
                    "group by CONTACTB, {0}{{MONTH({1})}} order by CONTACTB, {0}{{MONTH({1})}}",
                    centro, data, valor, tabela);
    return fw::ExecutarSQLCursor(con, sql,
                                 {Variant(chave.empresa), Variant(chave.estab), Variant(chave.tipo),
                                  Variant(chave.moeda), Variant(fw::Data(chave.ano, 1, 1)),
                                  Variant(fw::Data(chave.ano, 12, 31))});
}

// The rows of a month and, in the next column, those dated the first day.
MesGravado MesGravadoDe(const fw::Comando& cmd, std::size_t coluna) {
    const int n = static_cast<int>(cmd.GetInt64(coluna));
    return {.linhas = n, .primeiroDia = n == 1 && !cmd.IsNull(coluna + 1) && cmd.GetInt64(coluna + 1) == 1};
}

// One cell's change, as the statements that make the stored month equal to the new value.
struct AlteracaoCelula {
    std::int64_t conta = 0;
    std::optional<std::int64_t> centro;
    int mes = 0;
    Decimal valor;
    MesGravado gravado;
};

class GravadorOrcamento {
public:
    GravadorOrcamento(fw::Conexao& con, const ChaveOrcamento& chave, bool gerencial)
        : con_(con), chave_(chave), gerencial_(gerencial) {}

    void Gravar(const AlteracaoCelula& a, GradeOrcamento::Gravacao& contagem) {
        const bool zero = a.valor.IsZero();
        if (a.gravado.linhas == 0) {
            if (zero) return;
            Inserir(a);
            ++contagem.inseridas;
        } else if (zero) {
            Excluir(a);
            ++contagem.excluidas;
        } else if (a.gravado.linhas == 1 && a.gravado.primeiroDia) {
            Alterar(a);
            ++contagem.alteradas;
        } else {
            // Several rows (or one on another day) hold the month: it becomes one row on the first day.
            Excluir(a);
            Inserir(a);
            ++contagem.alteradas;
        }
    }

private:
    fw::Conexao& con_;
    ChaveOrcamento chave_;
    bool gerencial_;
    std::unique_ptr<fw::Comando> inserir_, alterar_, excluir_;

    std::string_view Tabela() const { return gerencial_ ? "ORCAMENTOGER" : "ORCAMENTOCTB"; }
    std::string_view Data() const { return gerencial_ ? "DATAORCAMGER" : "DATAORCAM"; }
    std::string_view Valor() const { return gerencial_ ? "VALORORCAMGER" : "VALORORCAM"; }
    std::string Condicao() const {
        return fmt::format(
            "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOTIPOORCAM = :pTipo "
            "and CODIGOMOEDA = :pMoeda and CONTACTB = :pConta{} and {} between :pInicio and :pFim",
            gerencial_ ? " and CODIGOCENTROCUSTO = :pCentro" : "", Data());
    }
    std::vector<Variant> Chave(const AlteracaoCelula& a) const {
        std::vector<Variant> v{Variant(chave_.empresa), Variant(chave_.estab), Variant(chave_.tipo),
                               Variant(chave_.moeda), Variant(a.conta)};
        if (gerencial_) v.emplace_back(*a.centro);
        return v;
    }
    // The statement's text is made once, when it is first needed: a save writes thousands of cells.
    template <typename Texto> fw::Comando& Preparado(std::unique_ptr<fw::Comando>& cmd, Texto&& sql) {
        if (!cmd) cmd = con_.Preparar(sql());
        return *cmd;
    }
    void Inserir(const AlteracaoCelula& a) {
        auto& cmd = Preparado(inserir_, [this] {
            return fmt::format(
                "insert into {} (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, {}{}, "
                "{}) values (:pEmpresa, :pEstab, :pTipo, :pMoeda, :pConta, {}:pData, :pValor)",
                Tabela(), gerencial_ ? "CODIGOCENTROCUSTO, " : "", Data(), Valor(),
                gerencial_ ? ":pCentro, " : "");
        });
        auto v = Chave(a);
        v.emplace_back(fw::Data(chave_.ano, a.mes, 1));
        v.emplace_back(fw::RoundValor(a.valor));
        cmd.BindTodos(v);
        cmd.Executar();
    }
    void Alterar(const AlteracaoCelula& a) {
        auto& cmd = Preparado(alterar_, [this] {
            return fmt::format("update {} set {} = :pValor where {}", Tabela(), Valor(), Condicao());
        });
        std::vector<Variant> v{Variant(fw::RoundValor(a.valor))};
        for (auto& c : Chave(a))
            v.push_back(std::move(c));
        AdicionarMes(v, a.mes);
        cmd.BindTodos(v);
        cmd.Executar();
    }
    void Excluir(const AlteracaoCelula& a) {
        auto& cmd = Preparado(
            excluir_, [this] { return fmt::format("delete from {} where {}", Tabela(), Condicao()); });
        auto v = Chave(a);
        AdicionarMes(v, a.mes);
        cmd.BindTodos(v);
        cmd.Executar();
    }
    void AdicionarMes(std::vector<Variant>& v, int mes) const {
        const fw::Data inicio(chave_.ano, mes, 1);
        v.emplace_back(inicio);
        v.emplace_back(inicio.UltimoDiaMes());
    }
};

} // namespace

const std::string& CampoMesOrcamento(int mes) {
    return CamposMesesGrade().at(static_cast<std::size_t>(mes - 1));
}

GradeOrcamento GradeOrcamento::Carregar(fw::Conexao& con, const ChaveOrcamento& chave,
                                        std::string_view contas) {
    GradeOrcamento g;
    g.chave_ = chave;
    const auto plano = fw::ExecutarSQL(con,
                                       "select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA from PLANOESPEC "
                                       "where CODIGOEMPRESA = :pEmpresa order by CLASSIFCONTA, CONTACTB",
                                       {Variant(chave.empresa)});
    g.contas_ = ContasSelecionadas(*plano, contas);
    for (std::size_t i = 0; i < g.contas_.size(); ++i)
        g.porConta_.emplace(g.contas_[i].conta, static_cast<int>(i));

    g.gravadosCtb_.resize(g.contas_.size());
    const auto ctb = SomasDoAno(con, chave, false);
    while (ctb->Proximo()) {
        const int linha = g.LinhaDaConta(ctb->GetInt64(0));
        const int mes = static_cast<int>(ctb->GetInt64(1));
        if (linha < 0 || mes < 1 || mes > kMesesOrcamento) continue;
        const auto l = static_cast<std::size_t>(linha);
        const auto m = static_cast<std::size_t>(mes - 1);
        g.contas_[l].valores[m] = DecimalGrade(*ctb, 2);
        g.gravadosCtb_[l][m] = MesGravadoDe(*ctb, 3);
    }

    const auto ger = SomasDoAno(con, chave, true);
    while (ger->Proximo()) {
        const auto conta = ger->GetInt64(0);
        const auto centro = ger->GetInt64(1);
        const int mes = static_cast<int>(ger->GetInt64(2));
        // Rows of accounts the grid does not show are left alone.
        if (g.LinhaDaConta(conta) < 0 || mes < 1 || mes > kMesesOrcamento) continue;
        if (g.centros_.empty() || g.centros_.back().conta != conta || g.centros_.back().centro != centro) {
            g.centros_.push_back({.conta = conta, .centro = centro});
            g.gravadosGer_.emplace_back();
        }
        const auto m = static_cast<std::size_t>(mes - 1);
        g.centros_.back().valores[m] = DecimalGrade(*ger, 3);
        g.gravadosGer_.back()[m] = MesGravadoDe(*ger, 4);
    }
    g.PrepararTotalizacao();
    return g;
}

int GradeOrcamento::LinhaDaConta(std::int64_t conta) const {
    const auto it = porConta_.find(conta);
    return it == porConta_.end() ? -1 : it->second;
}

int GradeOrcamento::LinhaDoCentro(std::int64_t conta, std::int64_t centro) const {
    const auto chave = std::pair{conta, centro};
    const auto it = std::ranges::lower_bound(centros_, chave, {}, [](const CentroOrcamento& c) {
        return std::pair{c.conta, c.centro};
    });
    if (it == centros_.end() || it->conta != conta || it->centro != centro) return -1;
    return static_cast<int>(it - centros_.begin());
}

void GradeOrcamento::PrepararTotalizacao() {
    std::unordered_map<std::string, int> porClassif;
    for (std::size_t i = 0; i < contas_.size(); ++i)
        porClassif.emplace(contas_[i].classif, static_cast<int>(i));
    pai_.assign(contas_.size(), -1);
    for (std::size_t i = 0; i < contas_.size(); ++i) {
        auto c = contas_[i].classif;
        while (!c.empty()) {
            auto acima = fw::RetirarUltimoNivelClassificacao(c);
            if (acima.size() >= c.size()) break;
            c = std::move(acima);
            if (const auto it = porClassif.find(c); it != porClassif.end()) {
                pai_[i] = it->second;
                break;
            }
        }
    }
    ordemTotalizacao_.resize(contas_.size());
    std::iota(ordemTotalizacao_.begin(), ordemTotalizacao_.end(), 0);
    std::ranges::stable_sort(ordemTotalizacao_, std::greater<>{}, [this](int i) {
        return fw::NivelClassificacao(contas_[static_cast<std::size_t>(i)].classif);
    });
}

std::vector<Decimal> GradeOrcamento::TotalizarColuna(const std::vector<Decimal>& valores) const {
    auto total = valores;
    total.resize(contas_.size());
    for (const int i : ordemTotalizacao_)
        if (const int p = pai_[static_cast<std::size_t>(i)]; p >= 0)
            total[static_cast<std::size_t>(p)] += total[static_cast<std::size_t>(i)];
    return total;
}

GradeOrcamento::Gravacao GradeOrcamento::Gravar(fw::Conexao& con, const std::vector<ContaOrcamento>& contas,
                                                const std::vector<CentroOrcamento>& centros) const {
    const auto textoConta = [](std::int64_t conta) { return std::to_string(conta); };
    std::vector<AlteracaoCelula> ctb;
    std::set<std::int64_t> contasAlteradas;
    for (const auto& atual : contas) {
        const int linha = LinhaDaConta(atual.conta);
        if (linha < 0)
            throw fw::EnField(
                "CONTACTB", fmt::format("A Conta Contábil {} não está cadastrada.", textoConta(atual.conta)));
        const auto l = static_cast<std::size_t>(linha);
        for (int m = 1; m <= kMesesOrcamento; ++m) {
            const auto i = static_cast<std::size_t>(m - 1);
            const auto& novo = atual.valores[i];
            if (novo == contas_[l].valores[i]) continue;
            ctb.push_back({.conta = atual.conta, .mes = m, .valor = novo, .gravado = gravadosCtb_[l][i]});
            contasAlteradas.insert(atual.conta);
        }
    }

    // The cost-centre rows as the user left them, in key order.
    const auto chaveCentro = [](const CentroOrcamento* c) { return std::pair{c->conta, c->centro}; };
    std::vector<const CentroOrcamento*> atuais;
    atuais.reserve(centros.size());
    for (const auto& c : centros)
        atuais.push_back(&c);
    std::ranges::stable_sort(atuais, {}, chaveCentro);
    if (const auto repetido = std::ranges::adjacent_find(atuais, std::ranges::equal_to{}, chaveCentro);
        repetido != atuais.end())
        throw fw::EnField(
            "CODIGOCENTROCUSTO",
            fmt::format("O Centro de Custo {} foi informado mais de uma vez na Conta Contábil {}.",
                        (*repetido)->centro, textoConta((*repetido)->conta)));
    std::vector<AlteracaoCelula> ger;
    std::set<std::int64_t> centrosAlterados;
    std::vector<bool> mantidos(centros_.size(), false);
    for (const auto* atual : atuais) {
        const int linha = LinhaDoCentro(atual->conta, atual->centro);
        const auto* carregado = linha < 0 ? nullptr : &centros_[static_cast<std::size_t>(linha)];
        if (carregado) mantidos[static_cast<std::size_t>(linha)] = true;
        for (int m = 1; m <= kMesesOrcamento; ++m) {
            const auto i = static_cast<std::size_t>(m - 1);
            const auto& novo = atual->valores[i];
            if (novo == (carregado ? carregado->valores[i] : Decimal())) continue;
            ger.push_back(
                {.conta = atual->conta,
                 .centro = atual->centro,
                 .mes = m,
                 .valor = novo,
                 .gravado = carregado ? gravadosGer_[static_cast<std::size_t>(linha)][i] : MesGravado{}});
            centrosAlterados.insert(atual->centro);
            contasAlteradas.insert(atual->conta);
        }
    }
    // A cost-centre row taken out of the grid: every month it had stored goes.
    for (std::size_t l = 0; l < centros_.size(); ++l) {
        if (mantidos[l]) continue;
        for (int m = 1; m <= kMesesOrcamento; ++m) {
            const auto& gravado = gravadosGer_[l][static_cast<std::size_t>(m - 1)];
            if (gravado.linhas > 0)
                ger.push_back(
                    {.conta = centros_[l].conta, .centro = centros_[l].centro, .mes = m, .gravado = gravado});
        }
    }

    Gravacao contagem;
    if (ctb.empty() && ger.empty()) return contagem;
    fw::Transacao transacao(con);
    // Read inside the transaction: what is written is what was checked.
    const Variant empresa(chave_.empresa);
    std::set<std::int64_t> contasGer;
    for (const auto& a : ger)
        contasGer.insert(a.conta);
    // One statement for every changed account: a save may touch thousands.
    const auto tipoConta = con.Preparar(
        "select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :pEmpresa and CONTACTB = :pConta");
    for (const auto conta : contasAlteradas) {
        tipoConta->BindTodos({empresa, Variant(conta)});
        tipoConta->Abrir();
        const bool cadastrada = tipoConta->Proximo();
        const bool sintetica =
            cadastrada && !tipoConta->IsNull(0) && tipoConta->GetInt64(0) == kContaSinteticaGrade;
        tipoConta->Fechar();
        if (!cadastrada)
            throw fw::EnField("CONTACTB",
                              fmt::format("A Conta Contábil {} não está cadastrada.", textoConta(conta)));
        if (sintetica) {
            if (contasGer.contains(conta)) ExigirContaAnaliticaOrcamentoGer(Variant(kContaSinteticaGrade));
            throw fw::EnField("CONTACTB", "Contas do Tipo Sintéticas não podem ser alteradas!");
        }
    }
    if (!ger.empty()) {
        const auto usa = fw::ExecutarSQL(
            con, "select UTILCENTROCUSTO from CFGEMPRESACTB where CODIGOEMPRESA = :pEmpresa", {empresa});
        if (usa->RecordCount() == 0 || usa->Valor(0, 0).IsNull() || usa->Valor(0, 0).AsString() != "1")
            throw fw::EnField("CODIGOCENTROCUSTO", std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto));
        for (const auto centro : centrosAlterados)
            ExigirCentroAnaliticoOrcamentoGer(con, empresa, Variant(centro));
    }
    try {
        GravadorOrcamento gravadorCtb(con, chave_, false);
        for (const auto& a : ctb)
            gravadorCtb.Gravar(a, contagem);
        GravadorOrcamento gravadorGer(con, chave_, true);
        for (const auto& a : ger)
            gravadorGer.Gravar(a, contagem);
        transacao.Confirmar();
    } catch (const fw::EBancoDados& e) {
        transacao.Desfazer();
        // A refused key or value is told in Portuguese; anything else only in the log, never to the user.
        fw::Log::Erro("Gravação do orçamento recusada: {}",
                      e.TextoDriver().empty() ? e.what() : e.TextoDriver());
        throw fw::ENError("Erro ao gravar os lançamentos!\n" +
                          (fw::RecusaDeRestricao(e.Tipo())
                               ? fw::TraduzirErroBD(e)
                               : std::string("O banco de dados recusou a gravação.")));
    }
    return contagem;
}

} // namespace vorn

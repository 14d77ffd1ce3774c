#include "core/statements/consultations/VornConsultaDREProcessarSaldo_U.h"

#include "core/statements/consultations/VornConsultaDREGerarSaldo_U.h"
#include "entries/managerial_balances/VornRepositorioSaldoCtbBase_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnUtilDemonstContabil.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/LinhaAcrescida.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace vorn::consulta_dre {

namespace {

using fw::Decimal;

constexpr int kLinhaSinteticaProcessarSaldoDRE = 1;
constexpr int kLinhaAnaliticaProcessarSaldoDRE = 2;
// The result's fields, as TVornConsultaDREDataSet creates them.
constexpr std::size_t kCamposResultadoProcessarSaldoDRE = 17;

// One line of the result, as the generator gave it.
struct LinhaProcessarSaldoDRE {
    int empresa = 0;
    int codigoDre = 0;
    int tipoClassif = kLinhaSinteticaProcessarSaldoDRE;
    std::string classifDre;
    std::string classifConta;
    std::int64_t conta = 0;
    int tipoConta = 0;
    std::string descricao;
    std::string nivel;
    std::string nivelSuperior;
    std::string classifPai;
    Decimal atual;
    Decimal anterior;

    // A line is the same in both periods when plan, line and account agree; the description may be the
    // agglutination's.
    auto Chave() const { return std::tie(codigoDre, tipoClassif, classifDre, classifConta, conta); }
};

// A cost-centre row under an analytic line: small, as there may be one per account and centre.
struct CentroProcessarSaldoDRE {
    const std::string* classifDre = nullptr;
    std::int64_t conta = 0;
    std::int64_t centro = 0;
    const std::string* descricao = nullptr;
    Decimal atual;
    Decimal anterior;
};

// The sums of one account and cost centre in both periods.
struct SomaCentroProcessarSaldoDRE {
    std::int64_t conta = 0;
    std::int64_t centro = 0;
    Decimal atual;
    Decimal anterior;
};

// Finds an account's sums among those sorted by account.
struct PorContaProcessarSaldoDRE {
    bool operator()(const SomaCentroProcessarSaldoDRE& s, std::int64_t conta) const {
        return s.conta < conta;
    }
    bool operator()(std::int64_t conta, const SomaCentroProcessarSaldoDRE& s) const {
        return conta < s.conta;
    }
};

// Sorts the sums by account and centre and adds up those of the same pair into one.
void JuntarSomasProcessarSaldoDRE(std::vector<SomaCentroProcessarSaldoDRE>& somas) {
    const auto chave = [](const SomaCentroProcessarSaldoDRE& s) { return std::pair(s.conta, s.centro); };
    std::sort(somas.begin(), somas.end(), [&](const auto& a, const auto& b) { return chave(a) < chave(b); });
    std::size_t n = 0;
    for (std::size_t i = 0; i < somas.size(); ++i) {
        if (n > 0 && chave(somas[n - 1]) == chave(somas[i])) {
            somas[n - 1].atual += somas[i].atual;
            somas[n - 1].anterior += somas[i].anterior;
        } else {
            if (n != i) somas[n] = std::move(somas[i]);
            ++n;
        }
    }
    somas.resize(n);
}

// The cost-centre rows and the descriptions they point to.
struct CentrosProcessarSaldoDRE {
    std::map<std::int64_t, std::string> descricoes;
    std::vector<CentroProcessarSaldoDRE> linhas;
};

std::string TextoCampoProcessarSaldoDRE(const fw::TnClientDataSet& ds, const char* nome) {
    const auto* f = ds.FindField(nome);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

int InteiroCampoProcessarSaldoDRE(const fw::TnClientDataSet& ds, const char* nome) {
    const auto* f = ds.FindField(nome);
    return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

Decimal DecimalCampoProcessarSaldoDRE(const fw::TnClientDataSet& ds, const char* nome) {
    const auto* f = ds.FindField(nome);
    return f == nullptr || f->IsNull() ? Decimal() : f->AsDecimal();
}

// A credit-nature line shows its balance as it is, a debit-nature line with the sign turned, and a line of
// no nature its size.
Decimal ValorPelaNaturezaProcessarSaldoDRE(const Decimal& saldo, int natureza) {
    if (natureza == -1) return saldo;
    if (natureza == 1) return -saldo;
    return saldo.Abs();
}

// Sums per account and cost centre of one period, and the accounts' classifications in the chart the
// company uses, so that each analytic line takes the accounts under it.
class CentrosCustoProcessarSaldoDRE {
public:
    CentrosCustoProcessarSaldoDRE(fw::Conexao& con, const TnParametroConf& param) : con_(con), param_(param) {
        empresa_ = fw::InteiroOuZero(param.CodigoEmpresa);
        LerPlano();
        LerDescricoes();
    }

    // One query for every account of both periods (the comparative one may be absent). Credits count
    // positive, as revenue does on the statement; closing entries stay out as they do from the lines, and the
    // entry types and establishments are those the balances of the lines count. The lines stream ungrouped
    // and are summed here: SQLite groups by sorting every line first, and PostgreSQL's grouping of decimal
    // sums costs its server more than sending the lines (at 100,000 lines, one per pair, twice the plain
    // join's time). The sums come sorted by account and centre, one per pair.
    std::vector<SomaCentroProcessarSaldoDRE>
    SomasPeriodos(fw::Data inicio, fw::Data fim,
                  std::optional<std::pair<fw::Data, fw::Data>> comparativo) const {
        TnParansSaldoCtb filtro;
        filtro.CodigoEstab = fw::Trim(param_.CodigoEstab);
        filtro.TipoSaldoCtb =
            TipoSaldoConsultaDRE(param_) == "1" ? TnTipoSaldoCtb::Fiscal : TnTipoSaldoCtb::Societario;
        const auto estab = TVornRepositorioSaldoCtbBase::GetFiltroEstabInclusion(filtro, "LC.") +
                           TVornRepositorioSaldoCtbBase::GetFiltroTipoLancamento(filtro, "LC.");
        // Without a comparative period its range repeats the consulted one and its sums are not read.
        const auto [inicioComp, fimComp] = comparativo.value_or(std::pair{inicio, fim});
        const std::string valor =
            "CASE WHEN LG.NATURLCTOCTB = -1 THEN LG.VALORLCTOGER ELSE -LG.VALORLCTOGER END";
        const auto periodo = [&](const char* de, const char* ate) {
            return fmt::format("CASE WHEN LG.DATALCTOCTB BETWEEN :{} AND :{} THEN {} ELSE 0 END", de, ate,
                               valor);
        };
        const auto cmd = fw::ExecutarSQLCursor(
            con_,
            "SELECT LG.CONTACTB, LG.CODIGOCENTROCUSTO, " + periodo("pDataInicial", "pDataFinal") + ", " +
                periodo("pDataInicialComp", "pDataFinalComp") +
                " FROM LCTOGER LG JOIN LCTOCTB LC ON LG.CODIGOEMPRESA = LC.CODIGOEMPRESA AND "
                "LG.CHAVELCTOCTB = LC.CHAVELCTOCTB WHERE LG.CODIGOEMPRESA = :pEmpresa AND (LG.DATALCTOCTB "
                "BETWEEN :pDe AND "
                ":pAte OR LG.DATALCTOCTB BETWEEN :pDeComp AND :pAteComp) AND COALESCE(LC.CODIGOORIGLCTOCTB, "
                "' ') <> 'ZZ'" +
                estab,
            {inicio, fim, inicioComp, fimComp, empresa_, inicio, fim, inicioComp, fimComp});
        // The lines are added up whenever they have doubled since the last time, so what is held stays
        // within twice the pairs.
        std::vector<SomaCentroProcessarSaldoDRE> somas;
        std::size_t juntas = 0;
        while (cmd->Proximo()) {
            somas.push_back({.conta = cmd->GetInt64(0),
                             .centro = cmd->GetInt64(1),
                             .atual = cmd->GetDecimal(2),
                             .anterior = comparativo ? cmd->GetDecimal(3) : Decimal()});
            if (somas.size() >= std::max<std::size_t>(2 * juntas, 65'536)) {
                JuntarSomasProcessarSaldoDRE(somas);
                juntas = somas.size();
            }
        }
        cmd->Fechar();
        JuntarSomasProcessarSaldoDRE(somas);
        return somas;
    }

    // The accounts under the account's classification (the account itself included).
    std::vector<std::int64_t> ContasSob(std::int64_t conta) const {
        std::vector<std::int64_t> contas;
        const auto it = classifDe_.find(conta);
        if (it == classifDe_.end()) return contas;
        const auto& prefixo = it->second;
        for (auto p = std::lower_bound(porClassif_.begin(), porClassif_.end(),
                                       std::pair<std::string, std::int64_t>(prefixo, INT64_MIN));
             p != porClassif_.end() && p->first.starts_with(prefixo); ++p)
            contas.push_back(p->second);
        return contas;
    }

    // The descriptions by cost centre, handed over once the sums are read.
    std::map<std::int64_t, std::string> TirarDescricoes() { return std::move(descricoes_); }

private:
    // A standard chart when the company's configuration names one that holds accounts, else the
    // company's own.
    void LerPlano() {
        const auto padrao = fw::ExecutarSQL(
            con_, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", {empresa_});
        const std::int64_t codigoPadrao =
            padrao->RecordCount() == 0 || padrao->Valor(0, 0).IsNull() ? 0 : padrao->Valor(0, 0).AsInt64();
        std::unique_ptr<fw::RowSet> contas;
        if (codigoPadrao != 0)
            contas = fw::ExecutarSQL(
                con_, "SELECT CONTACTB, CLASSIFCONTA FROM PLANOPADRAO WHERE CODIGOPADRAO = :pPadrao",
                {codigoPadrao});
        if (!contas || contas->RecordCount() == 0)
            contas = fw::ExecutarSQL(
                con_, "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
                {empresa_});
        for (const auto& r : contas->Linhas()) {
            if (r[1].IsNull()) continue;
            classifDe_[r[0].AsInt64()] = r[1].AsString();
            porClassif_.emplace_back(r[1].AsString(), r[0].AsInt64());
        }
        std::sort(porClassif_.begin(), porClassif_.end());
    }

    void LerDescricoes() {
        const auto rs = fw::ExecutarSQL(
            con_,
            "SELECT CODIGOCENTROCUSTO, DESCRCENTROCUSTO FROM CENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa",
            {empresa_});
        for (const auto& r : rs->Linhas())
            descricoes_[r[0].AsInt64()] = r[1].IsNull() ? std::string() : r[1].AsString();
    }

    fw::Conexao& con_;
    const TnParametroConf& param_;
    int empresa_ = 0;
    std::map<std::int64_t, std::string> classifDe_;
    std::vector<std::pair<std::string, std::int64_t>> porClassif_;
    std::map<std::int64_t, std::string> descricoes_;
};

} // namespace

std::shared_ptr<TVornConsultaDREProcessarSaldo> TVornConsultaDREProcessarSaldo::New() {
    return std::make_shared<TVornConsultaDREProcessarSaldo>();
}

IProcessarDRE& TVornConsultaDREProcessarSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

IProcessarDRE& TVornConsultaDREProcessarSaldo::AtualizarProgresso(TAtualizaProgresso callback) {
    FAtualizaProgresso = std::move(callback);
    return *this;
}

IProcessarDRE& TVornConsultaDREProcessarSaldo::LerNiveis(TLerNiveisDRE leitor) {
    FLerNiveis = std::move(leitor);
    return *this;
}

namespace {

// The accepted rows of one period's generator result.
std::vector<LinhaProcessarSaldoDRE>
LerPeriodoProcessarSaldoDRE(const std::map<std::string, fw::TnClientDataSet*>& lista,
                            const TnParametroConf& param, const fw::TnUtilDemonstContabil& util,
                            const TAtualizaProgresso& progresso, const std::string& textoProgresso) {
    std::vector<LinhaProcessarSaldoDRE> linhas;
    for (const auto& [chave, ds] : lista) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (progresso) progresso(textoProgresso);
            const int tipoClassif = InteiroCampoProcessarSaldoDRE(*ds, "TIPOCLASSIFDRE");
            if (param.GerarSomenteContasSinteticas && tipoClassif == kLinhaAnaliticaProcessarSaldoDRE)
                continue;
            const Decimal saldo = DecimalCampoProcessarSaldoDRE(*ds, "SALDOATUAL");
            const Decimal movimento(fw::InteiroOuZero(TextoCampoProcessarSaldoDRE(*ds, "MOVIMENTO")));
            if (!fw::TnUtilDemonstContabil::PossoImprimirPeloSaldo(
                    InteiroCampoProcessarSaldoDRE(*ds, "IMPRIMIRCONTADRE"), saldo, movimento) ||
                !util.PossoImprimirPeloRegime(InteiroCampoProcessarSaldoDRE(*ds, "IMPCONTADREREGIME")))
                continue;
            LinhaProcessarSaldoDRE l;
            l.empresa = InteiroCampoProcessarSaldoDRE(*ds, "CODIGOEMPRESA");
            l.codigoDre = InteiroCampoProcessarSaldoDRE(*ds, "CODIGODRE");
            l.tipoClassif = tipoClassif;
            l.classifDre = TextoCampoProcessarSaldoDRE(*ds, "CLASSIFCONTADRE");
            l.classifConta = TextoCampoProcessarSaldoDRE(*ds, "CLASSIFCONTA");
            l.conta = ds->FieldByName("CONTADRE").IsNull() ? 0 : ds->FieldByName("CONTADRE").AsInt64();
            l.tipoConta = InteiroCampoProcessarSaldoDRE(*ds, "TIPOCONTADRE");
            // The agglutination names the statement line; an account under it keeps its own description.
            const auto agrupador = tipoClassif == kLinhaAnaliticaProcessarSaldoDRE
                                       ? std::string()
                                       : TextoCampoProcessarSaldoDRE(*ds, "DESCRICAOAGRUPADOR");
            l.descricao = !agrupador.empty() ? agrupador : TextoCampoProcessarSaldoDRE(*ds, "DESCRCONTADRE");
            l.nivel = TextoCampoProcessarSaldoDRE(*ds, "NIVEL");
            l.nivelSuperior = TextoCampoProcessarSaldoDRE(*ds, "NIVELCONTASUPERIOR");
            l.classifPai = TextoCampoProcessarSaldoDRE(*ds, "CLASSIFCONTAPAI");
            l.atual = ValorPelaNaturezaProcessarSaldoDRE(
                saldo, InteiroCampoProcessarSaldoDRE(*ds, "NATUREZACONTADRE"));
            linhas.push_back(std::move(l));
        }
    }
    return linhas;
}

// The comparative lines land on the consulted period's line of the same key; the others are added.
void MesclarAnteriorProcessarSaldoDRE(std::vector<LinhaProcessarSaldoDRE>& linhas,
                                      std::vector<LinhaProcessarSaldoDRE> anteriores) {
    std::map<decltype(linhas.front().Chave()), std::size_t> indice;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        indice.emplace(linhas[i].Chave(), i);
    std::vector<LinhaProcessarSaldoDRE> novas;
    for (auto& a : anteriores) {
        a.anterior = a.atual;
        a.atual = Decimal();
        if (const auto it = indice.find(a.Chave()); it != indice.end())
            linhas[it->second].anterior = a.anterior;
        else
            novas.push_back(std::move(a));
    }
    for (auto& n : novas)
        linhas.push_back(std::move(n));
}

// One row per cost centre that moved in either period under each analytic line.
CentrosProcessarSaldoDRE
CentrosCustoDasLinhasProcessarSaldoDRE(const std::vector<LinhaProcessarSaldoDRE>& linhas,
                                       const TnParametroConf& param, fw::Conexao& con) {
    CentrosProcessarSaldoDRE centros;
    if (std::none_of(linhas.begin(), linhas.end(),
                     [](const auto& l) { return l.tipoClassif == kLinhaAnaliticaProcessarSaldoDRE; }))
        return centros;
    CentrosCustoProcessarSaldoDRE cc(con, param);
    std::optional<std::pair<fw::Data, fw::Data>> comparativo;
    if (param.IncluirPeriodoAnterior)
        comparativo.emplace(param.DataInicialPeriodoAnterior, param.DataFinalPeriodoAnterior);
    const auto somas = cc.SomasPeriodos(param.DataInicial, param.DataFinal, comparativo);
    centros.descricoes = cc.TirarDescricoes();
    static const std::string semDescricao;
    // The sums of the line's accounts, reused from line to line.
    std::vector<SomaCentroProcessarSaldoDRE> daLinha;
    // Each pair under one line, as an account is related to one line.
    centros.linhas.reserve(somas.size());
    for (const auto& l : linhas) {
        if (l.tipoClassif != kLinhaAnaliticaProcessarSaldoDRE) continue;
        daLinha.clear();
        std::size_t contas = 0;
        for (const auto conta : cc.ContasSob(l.conta)) {
            const auto [s, fim] =
                std::equal_range(somas.begin(), somas.end(), conta, PorContaProcessarSaldoDRE{});
            if (s == fim) continue;
            daLinha.insert(daLinha.end(), s, fim);
            ++contas;
        }
        // One account's sums are already one per centre in centre order; several accounts' are added up
        // by centre.
        if (contas > 1) {
            for (auto& s : daLinha)
                s.conta = 0;
            JuntarSomasProcessarSaldoDRE(daLinha);
        }
        for (const auto& s : daLinha) {
            const auto d = centros.descricoes.find(s.centro);
            centros.linhas.push_back({.classifDre = &l.classifDre,
                                      .conta = l.conta,
                                      .centro = s.centro,
                                      .descricao = d == centros.descricoes.end() ? &semDescricao : &d->second,
                                      .atual = s.atual,
                                      .anterior = s.anterior});
        }
    }
    return centros;
}

// The level a line leaves for the cost-centre rows sorted right under it, by (line classification, code).
using NiveisSobLinhaProcessarSaldoDRE = std::map<std::pair<std::string, std::string>, TnNivelLinhaDRE>;

void GravarLinhasProcessarSaldoDRE(fw::TnClientDataSet& ds,
                                   const std::vector<LinhaProcessarSaldoDRE>& linhas) {
    using fw::Variant;
    const auto texto = [](const std::string& s) { return s.empty() ? Variant() : Variant(s); };
    // Each row comes in as nulls, one per field: only the values are set, each built once in place. A
    // dataset of other fields is refused by the append, as a row of the wrong size is.
    ds.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<Variant>& v) {
        v.resize(kCamposResultadoProcessarSaldoDRE);
        const auto& l = linhas[i];
        v[0] = Variant(l.empresa);
        v[1] = Variant(l.codigoDre);
        v[2] = Variant(l.tipoClassif);
        v[3] = Variant(l.tipoClassif == kLinhaSinteticaProcessarSaldoDRE ? "S" : "A");
        v[4] = Variant(l.classifDre);
        v[5] = texto(l.classifConta);
        v[6] = Variant(std::to_string(l.conta));
        v[7] = Variant(l.tipoConta);
        v[8] = Variant(l.descricao);
        v[9] = Variant(l.atual);
        v[10] = Variant(l.anterior);
        v[13] = Variant(fw::QtdNiveis(l.classifConta));
        v[14] = texto(l.nivel);
        v[15] = texto(l.nivelSuperior);
        v[16] = texto(l.classifPai);
    });
}

// Statement lines take their level from the plan's structure; the rows below a line (its accounts and their
// cost centres) sit one level under it, in the result's order. Run before the cost-centre rows join: they
// sort right under their analytic line (a null centre sorts first), so they take what it left.
NiveisSobLinhaProcessarSaldoDRE GravarNiveisProcessarSaldoDRE(fw::TnClientDataSet& ds,
                                                              const TnNiveisDRE& porLinha) {
    NiveisSobLinhaProcessarSaldoDRE sobLinha;
    int nivel = 0;
    std::string classifPai;
    auto& tipoClassif = ds.FieldByName("TIPOCLASSIFDRE");
    auto& classifConta = ds.FieldByName("CLASSIFCONTA");
    auto& classifDre = ds.FieldByName("CLASSIFCONTADRE");
    auto& contaDre = ds.FieldByName("CONTADRE");
    auto& fNivel = ds.FieldByName("NIVEL");
    auto& fSuperior = ds.FieldByName("NIVELCONTASUPERIOR");
    auto& fPai = ds.FieldByName("CLASSIFCONTAPAI");
    const auto texto = [](const fw::TnField& f) { return f.IsNull() ? std::string() : f.AsString(); };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // An account whose code equals a line's is still an account: only statement lines, whose
        // classification is their own, take the structure's level.
        const bool linha = !tipoClassif.IsNull() && texto(classifConta) == texto(classifDre);
        const auto it = linha ? porLinha.find(texto(contaDre)) : porLinha.end();
        // Written straight into the rows: no edit buffer or events for a value nobody reacts to.
        if (it == porLinha.end()) {
            ds.GravarNaBase(ds.GetBookmark(), {{&fNivel, fw::Variant(std::to_string(nivel + 1))},
                                               {&fSuperior, fw::Variant(std::to_string(nivel))},
                                               {&fPai, fw::Variant(classifPai)}});
        } else {
            const auto& n = it->second;
            ds.GravarNaBase(ds.GetBookmark(), {{&fNivel, fw::Variant(std::to_string(n.Nivel))},
                                               {&fSuperior, fw::Variant(n.NivelSuperior)},
                                               {&fPai, fw::Variant(n.ClassifPai)}});
            classifPai = texto(classifDre);
            nivel = n.Nivel;
        }
        sobLinha[{texto(classifDre), texto(contaDre)}] = {nivel + 1, std::to_string(nivel), classifPai};
    }
    return sobLinha;
}

// The cost-centre rows after the lines, with the levels their lines left when the structure was read.
void GravarCentrosProcessarSaldoDRE(fw::TnClientDataSet& ds,
                                    const std::vector<CentroProcessarSaldoDRE>& centros,
                                    const std::optional<NiveisSobLinhaProcessarSaldoDRE>& sobLinha) {
    const CentroProcessarSaldoDRE* anterior = nullptr;
    const TnNivelLinhaDRE* nivel = nullptr;
    // One row per account and centre: written straight into the columns, with no row of values between.
    ds.AcrescentarLinhasTipadas([&](std::size_t i, fw::LinhaAcrescida& linha) {
        if (i == centros.size()) return false;
        const auto& c = centros[i];
        const auto conta = std::to_string(c.conta);
        linha.SetTexto(4, *c.classifDre);
        linha.SetTexto(6, conta);
        linha.SetDecimal(9, c.atual);
        linha.SetDecimal(10, c.anterior);
        linha.SetInteiro(11, c.centro);
        if (!c.descricao->empty()) linha.SetTexto(12, *c.descricao);
        if (!sobLinha) return true;
        // A line's centres come together: its level is looked up once for them.
        if (anterior == nullptr || anterior->classifDre != c.classifDre || anterior->conta != c.conta) {
            const auto it = sobLinha->find({*c.classifDre, conta});
            nivel = it == sobLinha->end() ? nullptr : &it->second;
        }
        anterior = &c;
        if (nivel == nullptr) return true;
        linha.SetTexto(14, std::to_string(nivel->Nivel));
        linha.SetTexto(15, nivel->NivelSuperior);
        linha.SetTexto(16, nivel->ClassifPai);
        return true;
    });
}

} // namespace

std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> TVornConsultaDREProcessarSaldo::Executar() {
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> resultado;
    auto ds = Factory()->DataSetSaldo(FParam)->CriarDataSet();
    auto& con = fw::SessaoAtual().GetConexao();
    fw::TnUtilDemonstContabil util(con);
    util.CarregarRegimeEmpresa(fw::InteiroOuZero(FParam.CodigoEmpresa), FParam.DataInicial);

    // Each source keeps its generator until the rows are read, and releases it with itself.
    auto linhas = LerPeriodoProcessarSaldoDRE(Factory()->GerarSaldoDRE(FParam)->Executar(), FParam, util,
                                              FAtualizaProgresso, "Processando Saldo DRE...");
    if (FParam.IncluirPeriodoAnterior) {
        const auto fonte = Factory()->GerarSaldoAnteriorDRE(FParam);
        MesclarAnteriorProcessarSaldoDRE(
            linhas, LerPeriodoProcessarSaldoDRE(fonte->Executar(), FParam, util, FAtualizaProgresso,
                                                "Processando Saldo Anterior DRE..."));
    }
    CentrosProcessarSaldoDRE centros;
    if (FParam.GerarCentroCusto && !FParam.GerarSomenteContasSinteticas)
        centros = CentrosCustoDasLinhasProcessarSaldoDRE(linhas, FParam, con);
    // The result is read and shown, never saved: its rows need no change log.
    ds->LogChanges(false);
    ds->SetIndexFieldNames(kIndiceResultadoConsultaDRE);
    GravarLinhasProcessarSaldoDRE(*ds, linhas);
    std::optional<NiveisSobLinhaProcessarSaldoDRE> sobLinha;
    if (FLerNiveis && !ds->IsEmpty()) {
        ds->First();
        const auto& codigoDre = ds->FieldByName("CODIGODRE");
        if (const auto niveis = FLerNiveis(codigoDre.IsNull() ? std::string() : codigoDre.AsString()))
            sobLinha = GravarNiveisProcessarSaldoDRE(*ds, *niveis);
    }
    GravarCentrosProcessarSaldoDRE(*ds, centros.linhas, sobLinha);
    ds->First();
    resultado.emplace("", std::move(ds));
    return resultado;
}

} // namespace vorn::consulta_dre

/*
 * Writes one history row for each queued account that has a previous classification and
 * description, numbering the rows per account and giving each the account's balance. Executar
 * resolves the session and hands over to Gravar, which sorts the records, looks up balance and
 * sequence for each, queues the inserts in one command block, then runs the block and confirms the
 * transaction. The two helper classes live for one run and keep state between records: one holds
 * the last generated balances, the other the last number given to each account. The sort matters
 * because the balance helper remembers a single company and establishment.
 */
#include "framework/accounting/VornGerarPlanoEspecPlanoAnterior_U.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <vector>

namespace fw {

namespace {

constexpr const char* kGeradorSaldoPlanoAnterior = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kErroGravacaoPlanoAnterior =
    "Ocorreu um erro ao realizar a gravação do histórico de alteração: ";
// A company without a fiscal-year start: the balance takes every entry up to the end of the period.
const Data kInicioSemExercicioPlanoAnterior{1900, 1, 1};

// :pConta is bound once and fills both CONTACTB and CONTACTBANTERIOR, so ten columns take nine
// values.
constexpr const char* kInsertHistoricoPlanoAnterior =
    "INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
    "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, DATASALDO, NATURSALDO, VALORSALDO) "
    "VALUES (:pEmpresa, :pEstab, :pConta, :pSequencia, :pClassif, :pConta, :pDescr, :pDataSaldo, :pNatureza, "
    ":pValor)";

struct SaldoPlanoAnterior {
    Decimal debito;
    Decimal credito;
};

// The balance generator's result for one company and establishment, generated again only when they change.
class SaldosPeriodoPlanoAnterior {
public:
    explicit SaldosPeriodoPlanoAnterior(Sessao& sessao) : sessao_(sessao) {}

    // Returns nullopt when the generated result has no row for the account; the caller then keeps
    // the nature stored in the record.
    std::optional<SaldoPlanoAnterior> Conta(const TRecContaCtb& rec) {
        Gerar(rec.CodigoEmpresa, rec.CodigoEstab);
        if (!resultado_->Locate("CONTACTB", {Variant(rec.ContaCtb)})) return std::nullopt;
        return SaldoPlanoAnterior{resultado_->FieldByName("DEBITO").AsDecimal(),
                                  resultado_->FieldByName("CREDITO").AsDecimal()};
    }

private:
    // Company and establishment are compared with the parameters still set on the generator, so
    // those parameters serve as the cache key. Changing them elsewhere would make the next call
    // reuse or rebuild the wrong balances.
    void Gerar(int empresa, int estab) {
        if (!gerador_) {
            dm_ = sessao_.Servico<Instancias>().CriarDMNovo(kGeradorSaldoPlanoAnterior);
            gerador_ = dynamic_cast<TnDMPowerParam*>(dm_.get());
            if (!gerador_) throw ENError(fmt::format("{} não é um processo", kGeradorSaldoPlanoAnterior));
        } else if (gerador_->Param("pCodigoEmpresa").GetAsString() == std::to_string(empresa) &&
                   gerador_->Param("pCodigoEstab").GetAsString() == std::to_string(estab)) {
            return;
        }
        // Values from the previous company are cleared before the new set is applied.
        gerador_->LimparParamsINI();
        // The period ends on the last day of the previous month: a run in mid March takes entries
        // up to the end of February.
        gerador_->AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)},
                                 {"pCodigoEstab", std::to_string(estab)},
                                 {"pDataInicial", InicioPeriodo(empresa).ToString()},
                                 {"pDataFinal", Data::Hoje().IncMonth(-1).UltimoDiaMes().ToString()},
                                 {"pConsiderarFiltroLctoCtb", "1"},
                                 {"pValidarPeriodoIFRS", "0"}});
        gerador_->Executar();
        resultado_ = &gerador_->Componente<TnClientDataSet>("nClientDataSet");
        // Conta locates by this same field.
        resultado_->SetIndexFieldNames("CONTACTB");
    }

    // A month before the company's fiscal year starts.
    Data InicioPeriodo(int empresa) const {
        const auto inicio = sessao_.SQL().PegarValorCampo("CFGEMPRESACTB", "DATAINICIALEXERC",
                                                          "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)});
        if (inicio.IsNull() || inicio.AsData().IsNull()) return kInicioSemExercicioPlanoAnterior;
        return inicio.AsData().IncMonth(-1);
    }

    Sessao& sessao_;
    PtrDM dm_;
    // Borrowed from dm_, as resultado_ is from the generator's component, so neither may be used
    // once dm_ is released.
    TnDMPowerParam* gerador_ = nullptr;
    TnClientDataSet* resultado_ = nullptr;
};

// The next SEQUENCIA of the account: after the highest stored, or after the last one this run handed out.
class SequenciasPlanoAnterior {
public:
    explicit SequenciasPlanoAnterior(Sessao& sessao) : sessao_(sessao) {}

    std::int64_t Proxima(const TRecContaCtb& rec) {
        const auto chave = fmt::format("{};{};{}", rec.CodigoEmpresa, rec.CodigoEstab, rec.ContaCtb);
        // The inserts wait in the command block, so the table doesn't show them yet and a second
        // query would return the same number. If the query gave 5, the next record of that account
        // gets 6 from here.
        if (auto it = ultimas_.find(chave); it != ultimas_.end()) return ++it->second;
        const auto proxima = sessao_.SQL().PegarProximoCodigo(
            "PLANOESPECPLANOANTERIOR", "SEQUENCIA",
            "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND CONTACTB = :pConta", 0, 1,
            {Variant(rec.CodigoEmpresa), Variant(rec.CodigoEstab), Variant(rec.ContaCtb)});
        ultimas_[chave] = proxima;
        return proxima;
    }

private:
    Sessao& sessao_;
    std::map<std::string, std::int64_t> ultimas_;
};

} // namespace

std::vector<TRecContaCtb> OrdenarPorEmpresaEstab(const std::map<std::string, TRecContaCtb>& lista) {
    std::vector<TRecContaCtb> registros;
    registros.reserve(lista.size());
    for (const auto& [chave, rec] : lista)
        registros.push_back(rec);
    // The separator keeps pairs apart: company 1 with establishment 12 gives "1-12", company 11
    // with establishment 2 gives "11-2". Records with equal keys come out in no guaranteed order.
    const auto chave = [](const TRecContaCtb& r) {
        return fmt::format("{}-{}", r.CodigoEmpresa, r.CodigoEstab);
    };
    std::sort(registros.begin(), registros.end(),
              [&](const TRecContaCtb& a, const TRecContaCtb& b) { return chave(a) < chave(b); });
    return registros;
}

TVornGerarPlanoEspecPlanoAnterior::TVornGerarPlanoEspecPlanoAnterior() = default;

TVornGerarPlanoEspecPlanoAnterior::TVornGerarPlanoEspecPlanoAnterior(Sessao& sessao) : sessao_(&sessao) {}

void TVornGerarPlanoEspecPlanoAnterior::Executar() {
    try {
        // Without a session from the constructor, the current one is looked up here, at run time,
        // and a failure to get it is wrapped like the others.
        Gravar(sessao_ ? *sessao_ : SessaoAtual());
    } catch (const std::exception& e) {
        lstDadosConta_.clear();
        throw ENError(kErroGravacaoPlanoAnterior + std::string(e.what()));
    }
    lstDadosConta_.clear();
}

void TVornGerarPlanoEspecPlanoAnterior::Gravar(Sessao& sessao) {
    auto& con = sessao.GetConexao();
    // A savepoint inside the caller's transaction, or a transaction of its own: a failure takes back what
    // this run did and leaves the caller's transaction usable.
    Transacao transacao(con);
    TBlockCommand bloco(con.PegarTipoCon());
    {
        // This scope releases the balance generator before the queued inserts run.
        SaldosPeriodoPlanoAnterior saldos(sessao);
        SequenciasPlanoAnterior sequencias(sessao);
        // The row is dated at the end of the month of the run, not of the balance period.
        const auto dataSaldo = Data::Hoje().UltimoDiaMes();
        for (const auto& rec : OrdenarPorEmpresaEstab(lstDadosConta_)) {
            // Skipped before a sequence number is taken, so an incomplete record leaves no gap.
            if (rec.ClassifConta.empty() || rec.DescrContaAnterior.empty()) continue;
            const auto saldo = saldos.Conta(rec);
            int natureza = rec.NaturSaldo;
            Decimal valor;
            if (saldo) {
                // Debit 100 and credit 250 give nature -1 and value 150. Equal totals match
                // neither test, so the record's own nature stays, with value zero.
                if (saldo->debito > saldo->credito) natureza = 1;
                if (saldo->credito > saldo->debito) natureza = -1;
                valor = (saldo->debito - saldo->credito).Abs();
            }
            bloco.Add(kInsertHistoricoPlanoAnterior,
                      {Variant(rec.CodigoEmpresa), Variant(rec.CodigoEstab), Variant(rec.ContaCtb),
                       Variant(sequencias.Proxima(rec)), Variant(rec.ClassifConta),
                       Variant(rec.DescrContaAnterior), Variant(dataSaldo), Variant(natureza),
                       Variant(valor)});
        }
    }
    bloco.Executar(con);
    // An exception raised earlier skips this line, and the run is then undone when transacao goes
    // out of scope.
    transacao.Confirmar();
}

} // namespace fw

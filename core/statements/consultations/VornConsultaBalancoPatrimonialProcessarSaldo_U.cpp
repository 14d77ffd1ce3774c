/*
 * Computes one company's balance sheet by running a balance engine, filtering its rows and loading
 * them into a dataset. Executar drives the path: balances at the base date, optionally a second
 * engine run for the previous date merged into the first, then the filter and the standard
 * dataset, and last, for the two-column model, a rearrangement of that dataset. The merge has to
 * precede the filter, which also looks at the previous balance. Factory supplies the presentation
 * objects that create the datasets, and the rows written here depend on their field order.
 * Parameters and the progress callback must be set before Executar.
 */
#include "core/statements/consultations/VornConsultaBalancoPatrimonialProcessarSaldo_U.h"

#include "core/statements/consultations/VornConsultaBalancoPatrimonialDataSetModDuasColunas_U.h"
#include "core/statements/consultations/VornConsultaBalancoPatrimonialDataSetSaldo_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoProcessarSaldo_U.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace vorn::consulta_balanco {

namespace {

using fw::Decimal;

constexpr const char* kClasseMotorBalancoPatrimonialProcessarSaldo = "TVornDPGerarSaldoCtbIndividual";
constexpr int kContaAnaliticaBalancoPatrimonialProcessarSaldo = 2;

// One balance row of the engine.
struct SaldoBalancoPatrimonialProcessarSaldo {
    std::int64_t conta = 0;
    std::string classif;
    int tipo = 0;
    std::string descricao;
    int estab = 0;
    Decimal anterior;
    Decimal debito;
    Decimal credito;
    Decimal atual;

    // The key is a tuple of references into this object, so it must not outlive the row, and the
    // row must not move while a key is in use. Account number alone is not enough, because the
    // same account may occur once per establishment.
    auto Chave() const { return std::tie(classif, tipo, descricao, conta, estab); }
};

std::string TextoBalancoPatrimonialProcessarSaldo(const fw::TnClientDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? std::string() : f.AsString();
}

Decimal DecimalBalancoPatrimonialProcessarSaldo(const fw::TnClientDataSet& ds, const char* nome) {
    const auto& f = ds.FieldByName(nome);
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

// The engine's rows at one base date; the engine is freed before returning.
std::vector<SaldoBalancoPatrimonialProcessarSaldo>
SaldosBalancoPatrimonialProcessarSaldo(const TnParametroConf& p, fw::Data dataBase) {
    // A new engine is made for each call, so the run for the previous date does not reuse the
    // module of the first one.
    auto dm = fw::CriarDMNovo(kClasseMotorBalancoPatrimonialProcessarSaldo);
    // The cast is to a reference, so a module of another type raises std::bad_cast here instead of
    // giving a null pointer.
    auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    motor.LimparParamsINI();
    // The period starts at 01/01/0001, so the engine's closing balance covers everything up to the
    // given date; only the end date differs between the two runs.
    motor.AplicarTextos({{"pCodigoEmpresa", fw::Trim(p.CodigoEmpresa)},
                         {"pCodigoEstab", p.CodigoEstab},
                         {"pDataInicial", "01/01/0001"},
                         {"pDataFinal", dataBase.ToString()},
                         {"pConsiderarEntraBalanco", p.EntraBalanco ? "1" : "0"},
                         {"pListarContasMovimentoZero", p.ImpSaldoZero ? "1" : "0"},
                         {"pCodigoIdioma", p.CodigoIdioma},
                         {"pCodigoMoeda", p.CodigoMoeda},
                         {"pClassifConta", ""},
                         {"pValidarPeriodoIFRS", "0"}});
    motor.Executar();
    auto& ds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
    std::vector<SaldoBalancoPatrimonialProcessarSaldo> saldos;
    // Values are copied into plain structs because the dataset is reached through the engine,
    // which does not survive this function. Null texts become empty, and null amounts, type and
    // establishment become zero.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        SaldoBalancoPatrimonialProcessarSaldo s;
        s.conta = ds.FieldByName("CONTACTB").AsInt64();
        s.classif = TextoBalancoPatrimonialProcessarSaldo(ds, "CLASSIFCONTA");
        s.tipo = ds.FieldByName("TIPOCONTA").IsNull() ? 0 : ds.FieldByName("TIPOCONTA").AsInteger();
        s.descricao = TextoBalancoPatrimonialProcessarSaldo(ds, "DESCRCONTA");
        s.estab = ds.FieldByName("CODIGOESTAB").IsNull() ? 0 : ds.FieldByName("CODIGOESTAB").AsInteger();
        s.anterior = DecimalBalancoPatrimonialProcessarSaldo(ds, "SALDOANTERIOR");
        s.debito = DecimalBalancoPatrimonialProcessarSaldo(ds, "DEBITO");
        s.credito = DecimalBalancoPatrimonialProcessarSaldo(ds, "CREDITO");
        s.atual = DecimalBalancoPatrimonialProcessarSaldo(ds, "SALDOATUAL");
        saldos.push_back(std::move(s));
    }
    return saldos;
}

// The previous date's balance lands on the current row of the same account; an account only at the previous
// date is not listed.
void SaldoAnteriorBalancoPatrimonialProcessarSaldo(
    std::vector<SaldoBalancoPatrimonialProcessarSaldo>& atuais,
    const std::vector<SaldoBalancoPatrimonialProcessarSaldo>& anteriores) {
    // With no rows at the previous date nothing is merged, and each current row keeps the opening
    // balance the engine gave it. The same holds for a current row that finds no match below.
    if (anteriores.empty()) return;
    // The keys refer to the elements of atuais, so nothing may be added to or removed from that
    // vector while the index lives. Writing the previous balance is harmless, as it is not part of
    // the key.
    std::map<decltype(atuais.front().Chave()), std::size_t> indice;
    for (std::size_t i = 0; i < atuais.size(); ++i)
        indice.emplace(atuais[i].Chave(), i);
    for (const auto& a : anteriores)
        if (const auto it = indice.find(a.Chave()); it != indice.end()) atuais[it->second].anterior = a.atual;
}

bool EntraNoBalancoProcessarSaldo(const SaldoBalancoPatrimonialProcessarSaldo& s, const TnParametroConf& p,
                                  const std::vector<std::string>& clientesFornecedores) {
    // Accounts outside both group lists are dropped first; the two-column split relies on this
    // when it treats everything that is not an asset as a liability.
    if (!ClassifNosGrupos(s.classif, p.GruposAtivo) && !ClassifNosGrupos(s.classif, p.GruposPassivo))
        return false;
    // All four amounts must be zero for a row to go. An account with 100.00 debited and 100.00
    // credited ends at zero but stays, as does one with a balance only at the previous date.
    if (!p.ImpSaldoZero && s.atual.IsZero() && s.anterior.IsZero() && s.debito.IsZero() && s.credito.IsZero())
        return false;
    // The whole classification is compared, ignoring ASCII case, so accounts below or above a
    // customer or supplier account are not affected by this test.
    if (!p.DetalharClienteFornecedor &&
        std::any_of(clientesFornecedores.begin(), clientesFornecedores.end(), [&](const std::string& c) {
            return fw::MaiusculaASCII(c) == fw::MaiusculaASCII(s.classif);
        }))
        return false;
    return !(p.ImprimirSomenteSintetica && s.tipo == kContaAnaliticaBalancoPatrimonialProcessarSaldo);
}

// The ledger's parameters for the row's account, so that a click opens it.
std::string FiltrosBalancoPatrimonialProcessarSaldo(const TnParametroConf& p, int estab, std::int64_t conta) {
    // Establishment 0 stands for a row without one and is written as empty text, not as "0". The
    // end date is always the base date, also when the previous balance is shown.
    const nlohmann::ordered_json j{{"pCodigoEmpresa", fw::Trim(p.CodigoEmpresa)},
                                   {"pCodigoEstab", estab == 0 ? std::string() : std::to_string(estab)},
                                   {"pContaCtb", std::to_string(conta)},
                                   {"pDataFinal", p.DataBase.ToString()},
                                   {"pTipoSaldoCtb", ""}};
    return j.dump();
}

void PreencherBalancoPatrimonialProcessarSaldo(
    fw::TnClientDataSet& ds, const std::vector<SaldoBalancoPatrimonialProcessarSaldo>& saldos,
    const TnParametroConf& p, const TAtualizaProgresso& progresso) {
    using fw::Variant;
    const int empresa = fw::InteiroOuZero(p.CodigoEmpresa);
    // The customer and supplier accounts are fetched once, before the loop, since the filter needs
    // them for every row.
    const auto clientesFornecedores =
        TVornConsultaBalanceteMovimentoProcessarSaldo::RetornarContasClienteFornecedor(empresa);
    fw::TnApelidoEstab apelidos(fw::SessaoAtual().GetConexao());
    // Holds pointers into saldos rather than copies; they stay valid because saldos is constant
    // here and belongs to the caller until this function ends.
    std::vector<const SaldoBalancoPatrimonialProcessarSaldo*> aceitos;
    for (const auto& s : saldos) {
        // The callback is optional, and calling an empty std::function would throw. Progress
        // counts engine rows, including those the filter then drops.
        if (progresso) progresso("Processando Saldo Plano Individual...");
        if (EntraNoBalancoProcessarSaldo(s, p, clientesFornecedores)) aceitos.push_back(&s);
    }
    ds.AcrescentarLinhas(aceitos.size(), [&](std::size_t i, std::vector<Variant>& v) {
        const auto& s = *aceitos[i];
        // The thirteen values follow the order in which CriarCampos declares the fields, with
        // nulls for the columns not filled. Type 1 becomes "S" and every other type "A". A
        // classification of six characters puts six spaces before the description.
        v = {Variant(FiltrosBalancoPatrimonialProcessarSaldo(p, s.estab, s.conta)), Variant(s.estab),
             Variant(apelidos.Apelido(empresa, s.estab)), Variant(0), Variant(std::to_string(s.conta)),
             Variant(s.tipo == 1 ? "S" : "A"), Variant(s.classif),
             // Deeper levels have longer classifications, so they indent further.
             Variant(std::string(s.classif.size(), ' ') + s.descricao), Variant(), Variant(),
             Variant(s.anterior), Variant(), Variant(s.atual)};
    });
    // The two-column model walks the dataset in this order, so it also decides which accounts end
    // up side by side.
    ds.SetIndexFieldNames("ClassifConta;TipoConta;DescrConta;CONTACTB");
    ds.First();
}

// Row n holds the n-th asset account beside the n-th liability account, in classification order.
std::unique_ptr<fw::TnClientDataSet> DuasColunasBalancoPatrimonialProcessarSaldo(fw::TnClientDataSet& padrao,
                                                                                 const TnParametroConf& p) {
    // The factory picks the layout from Modelo, so this function is only right for the two-column
    // model; another value would give a dataset with half the columns written below.
    auto duas = Factory()->DataSetSaldo(p)->CriarDataSet("");
    // Both lists hold positions in linhas, in reading order. An account matching both group lists
    // goes to the assets, because that test comes first.
    std::vector<std::size_t> ativos;
    std::vector<std::size_t> passivos;
    std::vector<std::vector<fw::Variant>> linhas;
    const auto& campos = padrao.Fields();
    for (padrao.First(); !padrao.Eof(); padrao.Next()) {
        const auto classif = padrao.FieldByName("ClassifConta").AsString();
        std::vector<fw::Variant> linha;
        for (const auto& f : campos)
            linha.push_back(f.Value());
        (ClassifNosGrupos(classif, p.GruposAtivo) ? ativos : passivos).push_back(linhas.size());
        // The position was recorded just before this push, when the size of linhas was still the
        // index this row is about to take.
        linhas.push_back(std::move(linha));
    }
    // The longer side sets the number of rows. With 3 assets and 5 liabilities there are 5 rows,
    // and the last two have an empty asset half.
    const auto n = std::max(ativos.size(), passivos.size());
    const auto largura = campos.size();
    duas->AcrescentarLinhas(n, [&](std::size_t i, std::vector<fw::Variant>& v) {
        // Starting from nulls leaves the shorter side blank. With 13 standard columns a row has 26
        // values: assets fill 0 to 12 and liabilities 13 to 25.
        v.assign(2 * largura, fw::Variant());
        if (i < ativos.size()) std::copy(linhas[ativos[i]].begin(), linhas[ativos[i]].end(), v.begin());
        if (i < passivos.size())
            std::copy(linhas[passivos[i]].begin(), linhas[passivos[i]].end(),
                      v.begin() + static_cast<std::ptrdiff_t>(largura));
    });
    duas->First();
    return duas;
}

} // namespace

bool ClassifNosGrupos(const std::string& classificacao, const std::vector<std::string>& grupos) {
    // This is a plain text prefix test, so group "1" takes "1.01.02". An empty group is skipped,
    // because every text starts with the empty one and it would let all accounts in.
    return std::any_of(grupos.begin(), grupos.end(),
                       [&](const std::string& g) { return !g.empty() && classificacao.starts_with(g); });
}

std::shared_ptr<TVornConsultaBalancoPatrimonialProcessarSaldo>
TVornConsultaBalancoPatrimonialProcessarSaldo::New() {
    return std::make_shared<TVornConsultaBalancoPatrimonialProcessarSaldo>();
}

IGerarSaldoPatrimonial&
TVornConsultaBalancoPatrimonialProcessarSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

IGerarSaldoPatrimonial&
TVornConsultaBalancoPatrimonialProcessarSaldo::AtualizaProgresso(TAtualizaProgresso callback) {
    FAtualizaProgresso = std::move(callback);
    return *this;
}

std::map<std::string, std::unique_ptr<fw::TnClientDataSet>>
TVornConsultaBalancoPatrimonialProcessarSaldo::Executar() {
    std::map<std::string, std::unique_ptr<fw::TnClientDataSet>> resultado;
    auto padrao = Factory()->DataSetSaldoPadrao(FParam)->CriarDataSet(FParam.CodigoEmpresa);
    auto saldos = SaldosBalancoPatrimonialProcessarSaldo(FParam, FParam.DataBase);
    // The second engine run happens only when the previous balance is wanted, and it must be
    // merged before the rows are filtered and written.
    if (FParam.IncluirSaldoAnterior)
        SaldoAnteriorBalancoPatrimonialProcessarSaldo(
            saldos, SaldosBalancoPatrimonialProcessarSaldo(FParam, FParam.DataBaseAnterior));
    PreencherBalancoPatrimonialProcessarSaldo(*padrao, saldos, FParam, FAtualizaProgresso);
    // For two columns the standard dataset is just a source: its values are copied, and it is
    // released when this method returns. Otherwise it is itself the result and ownership moves
    // into the map.
    if (FParam.Modelo == kModeloDuasColunas)
        resultado.emplace("", DuasColunasBalancoPatrimonialProcessarSaldo(*padrao, FParam));
    else
        resultado.emplace("", std::move(padrao));
    return resultado;
}

namespace {

class TVornConsultaBalancoPatrimonialFactory : public IConsultaBalancoPatrimonialFactory {
public:
    std::shared_ptr<IGerarSaldoPatrimonial> GerarSaldoPatrimonial(const TnParametroConf& param) override {
        auto s = TVornConsultaBalancoPatrimonialProcessarSaldo::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) override {
        // Any model number other than the two-column one gets the standard layout, so an unknown
        // value still yields a usable presentation.
        if (param.Modelo != kModeloDuasColunas) return DataSetSaldoPadrao(param);
        auto s = TVornConsultaBalancoPatrimonialDataSetModDuasColunas::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<IDataSetSaldo> DataSetSaldoPadrao(const TnParametroConf& param) override {
        auto s = TVornConsultaBalancoPatrimonialDataSetSaldo::New();
        s->Inicializar(param);
        return s;
    }
};

} // namespace

// Each call makes a new factory. It holds no state, so callers may take one per use, as the code
// above does.
std::shared_ptr<IConsultaBalancoPatrimonialFactory> Factory() {
    return std::make_shared<TVornConsultaBalancoPatrimonialFactory>();
}

} // namespace vorn::consulta_balanco

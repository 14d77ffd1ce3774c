#include "framework/accounting/TnDMValorSaldoDebCred.h"

#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/session/Globais.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <tuple>

namespace fw {

struct TnDMValorSaldoDebCred::Linha {
    int estab = 0;
    std::int64_t grupo = 0; // user, batch or transaction
    Data data;
    Decimal debito;
    Decimal credito;
};

namespace {

// The debit and the credit side of the entries, apart, so that one two-sided entry counts on both.
constexpr const char* kSomasTnDMValorSaldoDebCred =
    "SUM(CASE WHEN L.CONTACTBDEB IS NOT NULL THEN L.VALORLCTOCTB ELSE 0 END) VALORDEB, "
    "SUM(CASE WHEN L.CONTACTBCRED IS NOT NULL THEN L.VALORLCTOCTB ELSE 0 END) VALORCRED ";
constexpr const char* kFiltroTnDMValorSaldoDebCred =
    "FROM LCTOCTB L WHERE L.CODIGOEMPRESA = :pEmpresa AND L.DATALCTOCTB BETWEEN :pDataIni AND :pDataFim "
    "AND (:pEstab = 0 OR L.CODIGOESTAB = :pEstab) ";

void CamposValoresTnDMValorSaldoDebCred(TnClientDataSet& ds) {
    ds.AddField("DATASALDO", TipoCampo::Date);
    for (const char* nome : {"VALORDEB", "VALORCRED", "DIFERENCA"})
        ds.AddField(nome, TipoCampo::FMTBcd, 18, 2);
}

Data FimAbertoTnDMValorSaldoDebCred(Data data) {
    return data.IsNull() ? Data(9999, 12, 31) : data;
}

// A null start leaves the period open at that end too ("BETWEEN NULL AND ..." would select nothing).
Data InicioAbertoTnDMValorSaldoDebCred(Data data) {
    return data.IsNull() ? Data(1900, 1, 1) : data;
}

} // namespace

TnDMValorSaldoDebCred::TnDMValorSaldoDebCred(Sessao& sessao) : TnDM(sessao) {
    cds_.AddField("CODIGOEMPRESA", TipoCampo::Smallint);
    cds_.AddField("CODIGOESTAB", TipoCampo::Smallint);
    cds_.AddField("CODIGOUSUARIO", TipoCampo::Integer);
    cds_.AddField("CODIGOLOTECTB", TipoCampo::Integer);
    CamposValoresTnDMValorSaldoDebCred(cds_);
    ConfigurarFields(cds_);
    cds_.CreateDataSet();
    cdsTransacao_.AddField("CODIGOEMPRESA", TipoCampo::Smallint);
    cdsTransacao_.AddField("TRANSCTB", TipoCampo::Largeint);
    CamposValoresTnDMValorSaldoDebCred(cdsTransacao_);
    ConfigurarFields(cdsTransacao_);
    cdsTransacao_.CreateDataSet();
    Publicar("nClientDataSet", cds_);
    Publicar("cdsDifTransacao", cdsTransacao_);
}

void TnDMValorSaldoDebCred::SetTipoDefirenca(int tipo) {
    if (tipo < 0 || tipo > 4) throw ENError(fmt::format("Tipo de diferença inválido: {}", tipo));
    tipo_ = tipo;
}

void TnDMValorSaldoDebCred::CarregarExternalVars(bool manterInformados) {
    const auto& globais = GetSessao().GetGlobais();
    const auto trocar = [&](auto& atual, auto lido) {
        if (!manterInformados || atual == decltype(lido){}) atual = lido;
    };
    trocar(empresa_, static_cast<int>(globais.LerInteiro("gCodigoEmpresaAtiva")));
    trocar(estab_, static_cast<int>(globais.LerInteiro("gCodigoEstabAtiva")));
    trocar(dataInicial_, globais.LerData("gDATALCTOCTB_MAIORIGUAL"));
    trocar(dataFinal_, globais.LerData("gDATALCTOCTB_MENORIGUAL"));
}

void TnDMValorSaldoDebCred::ConfigurarFields(TnClientDataSet& ds) {
    struct Rotulo {
        const char* campo;
        const char* texto;
    };
    for (const auto& [campo, texto] :
         {Rotulo{"CODIGOEMPRESA", "Empresa"}, Rotulo{"CODIGOESTAB", "Filial"},
          Rotulo{"CODIGOUSUARIO", "Usuário"}, Rotulo{"CODIGOLOTECTB", "Lote"},
          Rotulo{"TRANSCTB", "Transação"}, Rotulo{"DATASALDO", "Data"}, Rotulo{"VALORDEB", "Débito"},
          Rotulo{"VALORCRED", "Crédito"}, Rotulo{"DIFERENCA", "Diferença"}}) {
        if (auto* f = ds.FindField(campo)) f->SetDisplayLabel(texto);
    }
    for (const char* campo : {"VALORDEB", "VALORCRED", "DIFERENCA"})
        if (auto* f = ds.FindField(campo)) f->SetDisplayFormat("#,##0.00");
}

void TnDMValorSaldoDebCred::AntesDeAbrir() {
    if (usaExternalVars_) CarregarExternalVars(false);
}

// Adds the rows of a day query (date, establishment, [group,] debit, credit) to their days, each `sinal`
// times; without an establishment the establishments of one day add up.
void TnDMValorSaldoDebCred::Acumular(GruposDias& grupos, const RowSet& rs, const char* colunaGrupo,
                                     int sinal) const {
    const std::size_t valores = colunaGrupo ? 3 : 2;
    const auto valor = [&](std::size_t i, std::size_t c) {
        if (rs.Valor(i, c).IsNull()) return Decimal();
        return sinal < 0 ? -rs.Valor(i, c).AsDecimal() : rs.Valor(i, c).AsDecimal();
    };
    for (std::size_t i = 0; i < rs.RecordCount(); ++i) {
        const int estab = GetPorEstab() && !rs.Valor(i, 1).IsNull() ? rs.Valor(i, 1).AsInt() : 0;
        const std::int64_t grupo = colunaGrupo && !rs.Valor(i, 2).IsNull() ? rs.Valor(i, 2).AsInt64() : 0;
        const Data data = rs.Valor(i, 0).AsData();
        auto& linha = grupos[{grupo, data, estab}];
        linha.estab = estab;
        linha.grupo = grupo;
        linha.data = data;
        linha.debito += valor(i, valores);
        linha.credito += valor(i, valores + 1);
    }
}

std::vector<TnDMValorSaldoDebCred::Linha> TnDMValorSaldoDebCred::Linhas(GruposDias grupos) {
    std::vector<Linha> linhas;
    linhas.reserve(grupos.size());
    for (auto& [chave, linha] : grupos)
        linhas.push_back(std::move(linha));
    return linhas;
}

std::vector<Variant> TnDMValorSaldoDebCred::ParametrosDias() const {
    return {empresa_, InicioAbertoTnDMValorSaldoDebCred(dataInicial_),
            FimAbertoTnDMValorSaldoDebCred(dataFinal_), estab_};
}

std::vector<TnDMValorSaldoDebCred::Linha> TnDMValorSaldoDebCred::LerDias(const char* colunaGrupo) const {
    if (empresa_ == 0) return {};
    const std::string colunas = colunaGrupo ? fmt::format("L.DATALCTOCTB, L.CODIGOESTAB, L.{}", colunaGrupo)
                                            : "L.DATALCTOCTB, L.CODIGOESTAB";
    const auto rs = ExecutarSQL(GetSessao().GetConexao(),
                                fmt::format("SELECT {0}, {1}{2}GROUP BY {0}", colunas,
                                            kSomasTnDMValorSaldoDebCred, kFiltroTnDMValorSaldoDebCred),
                                ParametrosDias());
    GruposDias grupos;
    Acumular(grupos, *rs, colunaGrupo, 1);
    return Linhas(std::move(grupos));
}

// The stored daily balances hold every entry with a date, an establishment and a type, on each side that has
// an account, plus the opening balances of the national currency; the entries without an establishment or a
// type (a partial index finds them) are read apart.
std::vector<TnDMValorSaldoDebCred::Linha> TnDMValorSaldoDebCred::LerDiasDosSaldos() const {
    if (empresa_ == 0) return {};
    auto& con = GetSessao().GetConexao();
    GruposDias grupos;
    Acumular(
        grupos,
        *ExecutarSQL(con,
                     "SELECT S.DATASALDO, S.CODIGOESTAB, SUM(S.VALORDEB) VALORDEB, SUM(S.VALORCRED) "
                     "VALORCRED FROM SALDOCTB S WHERE S.CODIGOEMPRESA = :pEmpresa AND S.DATASALDO BETWEEN "
                     ":pDataIni AND :pDataFim AND (:pEstab = 0 OR S.CODIGOESTAB = :pEstab) GROUP BY "
                     "S.DATASALDO, S.CODIGOESTAB",
                     ParametrosDias()),
        nullptr, 1);
    Acumular(grupos,
             *ExecutarSQL(con,
                          "SELECT I.DATASALDO, I.CODIGOESTAB, SUM(CASE WHEN I.NATUREZASALDO = -1 THEN 0 ELSE "
                          "I.VALORSALDO END) VALORDEB, SUM(CASE WHEN I.NATUREZASALDO = -1 THEN I.VALORSALDO "
                          "ELSE 0 END) VALORCRED FROM IMPLSALDOCTB I WHERE I.CODIGOEMPRESA = :pEmpresa AND "
                          "I.DATASALDO BETWEEN :pDataIni AND :pDataFim AND (:pEstab = 0 OR I.CODIGOESTAB = "
                          ":pEstab) AND I.CODIGOMOEDA = 0 AND I.VALORSALDO <> 0 GROUP BY I.DATASALDO, "
                          "I.CODIGOESTAB",
                          ParametrosDias()),
             nullptr, -1);
    Acumular(
        grupos,
        *ExecutarSQL(con,
                     fmt::format("SELECT L.DATALCTOCTB, L.CODIGOESTAB, {}{}AND (L.CODIGOESTAB IS NULL OR "
                                 "L.TIPOLANCAMENTO IS NULL) GROUP BY L.DATALCTOCTB, L.CODIGOESTAB",
                                 kSomasTnDMValorSaldoDebCred, kFiltroTnDMValorSaldoDebCred),
                     ParametrosDias()),
        nullptr, 1);
    return Linhas(std::move(grupos));
}

void TnDMValorSaldoDebCred::Preencher(TnClientDataSet& ds, const std::vector<Linha>& linhas,
                                      bool soDiferencas, const char* colunaGrupo) const {
    ds.DisableControls();
    ds.EmptyDataSet();
    for (const auto& l : linhas) {
        const auto diferenca = RoundValor(l.debito - l.credito);
        if (soDiferencas && diferenca.IsZero()) continue;
        ds.Append();
        for (const auto& [campo, valor] :
             std::initializer_list<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", empresa_},
                                                                    {"DATASALDO", l.data},
                                                                    {"VALORDEB", l.debito},
                                                                    {"VALORCRED", l.credito},
                                                                    {"DIFERENCA", diferenca}})
            ds.FieldByName(campo).SetValue(valor);
        if (auto* f = ds.FindField("CODIGOESTAB"); f && l.estab != 0) f->SetValue(l.estab);
        if (colunaGrupo && l.grupo != 0) ds.FieldByName(colunaGrupo).SetValue(l.grupo);
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
}

bool TnDMValorSaldoDebCred::FechamentoPorEstab() const {
    if (empresa_ == 0) return false;
    const auto rs =
        ExecutarSQL(GetSessao().GetConexao(),
                    "SELECT CONTROLAFECHAM FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", {empresa_});
    return rs->RecordCount() != 0 && !rs->Valor(0, 0).IsNull() && rs->Valor(0, 0).AsInt() == 2;
}

void TnDMValorSaldoDebCred::Abrir(int tipo) {
    SetTipoDefirenca(tipo);
    AntesDeAbrir();
    // Only the lists follow the company's closing; the movement of kind 0 keeps to the chosen establishment.
    fechamentoPorEstab_ = tipo != 0 && FechamentoPorEstab();
    const char* grupo = tipo == 2 ? "CODIGOUSUARIO" : tipo == 3 ? "CODIGOLOTECTB" : nullptr;
    Preencher(cds_, tipo == 1 && lerSaldosDiarios_ ? LerDiasDosSaldos() : LerDias(grupo), tipo != 0, grupo);
    MostrarColunasGrupo();
}

void TnDMValorSaldoDebCred::MostrarColunasGrupo() {
    cds_.FieldByName("CODIGOESTAB").SetVisible(GetPorEstab());
    cds_.FieldByName("CODIGOUSUARIO").SetVisible(tipo_ == 2);
    cds_.FieldByName("CODIGOLOTECTB").SetVisible(tipo_ == 3);
}

void TnDMValorSaldoDebCred::AbrirDiferencaGlobal() {
    Abrir(1);
}

void TnDMValorSaldoDebCred::AbrirDiferencaUsuario() {
    Abrir(2);
}

void TnDMValorSaldoDebCred::AbrirDiferencaLote() {
    Abrir(3);
}

TnClientDataSet& TnDMValorSaldoDebCred::AbrirDiferencaTransacao() {
    tipo_ = 4;
    AntesDeAbrir();
    fechamentoPorEstab_ = false;
    transacaoAberta_ = true;
    cdsTransacao_.DisableControls();
    cdsTransacao_.EmptyDataSet();
    if (empresa_ != 0) {
        const auto rs = ExecutarSQL(
            GetSessao().GetConexao(),
            fmt::format("SELECT L.TRANSCTB, MIN(L.DATALCTOCTB) DATASALDO, {}{}AND L.TRANSCTB IS NOT NULL "
                        "GROUP BY L.TRANSCTB ORDER BY L.TRANSCTB",
                        kSomasTnDMValorSaldoDebCred, kFiltroTnDMValorSaldoDebCred),
            {empresa_, InicioAbertoTnDMValorSaldoDebCred(dataInicial_),
             FimAbertoTnDMValorSaldoDebCred(dataFinal_), estab_});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            const auto debito = rs->Valor(i, 2).IsNull() ? Decimal() : rs->Valor(i, 2).AsDecimal();
            const auto credito = rs->Valor(i, 3).IsNull() ? Decimal() : rs->Valor(i, 3).AsDecimal();
            const auto diferenca = RoundValor(debito - credito);
            if (diferenca.IsZero()) continue;
            cdsTransacao_.Append();
            cdsTransacao_.FieldByName("CODIGOEMPRESA").SetValue(empresa_);
            cdsTransacao_.FieldByName("TRANSCTB").SetValue(rs->Valor(i, 0));
            cdsTransacao_.FieldByName("DATASALDO").SetValue(rs->Valor(i, 1));
            cdsTransacao_.FieldByName("VALORDEB").SetValue(debito);
            cdsTransacao_.FieldByName("VALORCRED").SetValue(credito);
            cdsTransacao_.FieldByName("DIFERENCA").SetValue(diferenca);
            cdsTransacao_.Post();
        }
    }
    cdsTransacao_.First();
    cdsTransacao_.EnableControls();
    return cdsTransacao_;
}

void TnDMValorSaldoDebCred::Refresh() {
    TnDM::Refresh();
    switch (tipo_) {
    case 0:
        CalcularDiferencas();
        break;
    case 4:
        if (transacaoAberta_) AbrirDiferencaTransacao();
        break;
    default:
        Abrir(tipo_);
    }
}

TnClientDataSet& TnDMValorSaldoDebCred::CriarCDSMovimentacao() {
    auto ds = std::make_unique<TnClientDataSet>("cdsMovimentacao");
    ds->AddField("CODIGOEMPRESA", TipoCampo::Smallint);
    if (GetPorEstab()) ds->AddField("CODIGOESTAB", TipoCampo::Smallint);
    CamposValoresTnDMValorSaldoDebCred(*ds);
    ds->CreateDataSet();
    ds->SetIndexFieldNames(GetPorEstab() ? "DATASALDO;CODIGOESTAB" : "DATASALDO");
    movimentos_.push_back(std::move(ds));
    return *movimentos_.back();
}

void TnDMValorSaldoDebCred::CalcularDiferencas() {
    AntesDeAbrir();
    fechamentoPorEstab_ = false;
    const auto linhas = LerDias(nullptr);
    for (auto& ds : movimentos_)
        Preencher(*ds, linhas, false, nullptr);
    if (tipo_ == 0) {
        Preencher(cds_, linhas, false, nullptr);
        MostrarColunasGrupo();
    }
}

void TnDMValorSaldoDebCred::Absorver(TnClientDataSet& ds, Data data, int estab, const Decimal& debito,
                                     const Decimal& credito) const {
    if (data.IsNull() || data < dataInicial_ || data > FimAbertoTnDMValorSaldoDebCred(dataFinal_)) return;
    if (GetPorEstab() && estab != estab_) return;
    if (debito.IsZero() && credito.IsZero()) return;
    const bool comEstab = GetPorEstab() && ds.FindField("CODIGOESTAB") != nullptr;
    const bool achou =
        comEstab ? ds.Locate("DATASALDO;CODIGOESTAB", {data, estab}) : ds.Locate("DATASALDO", {data});
    if (achou) {
        const auto deb = ds.FieldByName("VALORDEB").AsDecimal() + debito;
        const auto cred = ds.FieldByName("VALORCRED").AsDecimal() + credito;
        if (deb.IsZero() && cred.IsZero()) {
            ds.Delete();
            return;
        }
        ds.Edit();
        ds.FieldByName("VALORDEB").SetValue(deb);
        ds.FieldByName("VALORCRED").SetValue(cred);
        ds.FieldByName("DIFERENCA").SetValue(RoundValor(deb - cred));
        ds.Post();
        return;
    }
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(empresa_);
    if (comEstab) ds.FieldByName("CODIGOESTAB").SetValue(estab);
    ds.FieldByName("DATASALDO").SetValue(data);
    ds.FieldByName("VALORDEB").SetValue(debito);
    ds.FieldByName("VALORCRED").SetValue(credito);
    ds.FieldByName("DIFERENCA").SetValue(RoundValor(debito - credito));
    ds.Post();
}

void TnDMValorSaldoDebCred::CalcularDiferencaRecord(const TnDifLctoCtb& dif) {
    if (dif.CodigoEmpresa != empresa_ || empresa_ == 0) return;
    std::vector<TnClientDataSet*> alvos;
    for (auto& ds : movimentos_)
        alvos.push_back(ds.get());
    if (tipo_ == 0) alvos.push_back(&cds_);
    const auto lado = [](std::int64_t conta, const Decimal& valor) { return conta != 0 ? valor : Decimal(); };
    for (auto* ds : alvos) {
        if (dif.Operacao != TnTipoOperacao::Inclusao)
            Absorver(*ds, dif.DataLctoCtbOld, dif.CodigoEstabOld,
                     -lado(dif.ContaCtbDebOld, dif.ValorLctoCtbOld),
                     -lado(dif.ContaCtbCredOld, dif.ValorLctoCtbOld));
        if (dif.Operacao != TnTipoOperacao::Exclusao)
            Absorver(*ds, dif.DataLctoCtb, dif.CodigoEstab, lado(dif.ContaCtbDeb, dif.ValorLctoCtb),
                     lado(dif.ContaCtbCred, dif.ValorLctoCtb));
    }
}

static const RegistrarClasse<TnDMValorSaldoDebCred> registroTnDMValorSaldoDebCred{"TnDMValorSaldoDebCred",
                                                                                  "TnDM"};

} // namespace fw

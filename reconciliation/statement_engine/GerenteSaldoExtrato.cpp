#include "reconciliation/statement_engine/GerenteSaldoExtrato.h"

#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

#include <fmt/format.h>

namespace vorn {
namespace {

fw::Decimal CentavosSaldo(const fw::Decimal& v) {
    return fw::RoundValor(v, 2);
}
std::string FormatadoSaldo(const fw::Decimal& v) {
    return CentavosSaldo(v).ToStringBR(2);
}

} // namespace

TVornGerenteSaldo::TVornGerenteSaldo(const ExtratoBancario& extrato, fw::Data inicio, fw::Data fim)
    : inicio_(inicio), fim_(fim), dataSaldo_(extrato.dataSaldo) {
    for (const auto& l : extrato.linhas)
        (l.valor.Sign() < 0 ? creditos_ : debitos_) += l.valor.Abs();
    saldoInicial_ = extrato.saldoInicial.value_or(fw::Decimal());
    saldoFinal_ = extrato.saldoFinal.value_or(fw::Decimal());
    if (!saldoFinal_.IsZero())
        saldoInicial_ = CentavosSaldo(saldoFinal_ - debitos_ + creditos_);
    else if (!saldoInicial_.IsZero())
        saldoFinal_ = CentavosSaldo(saldoInicial_ + debitos_ - creditos_);
    // An OFX statement is checked only when its closing balance is dated on its last day.
    deveValidar_ = !inicio_.IsNull() &&
                   (extrato.tipo != TipoArquivoExtrato::Ofx || (!fim_.IsNull() && fim_ == dataSaldo_));
}

fw::Decimal TVornGerenteSaldo::SaldoAnterior(fw::Conexao& con, std::int64_t contaBancaria, fw::Data desde,
                                             const fw::Decimal& implantado) const {
    const auto rs = con.ExecuteQuery(
        "SELECT SUM(CASE WHEN L.NATURLCTO = -1 THEN -L.VALORLCTO ELSE L.VALORLCTO END) FROM BANCOCONTA BC "
        "JOIN CONCBANCLCTO L ON L.CODIGOEMPRESA = BC.CODIGOEMPRESA AND L.CODIGOESTAB = BC.CODIGOESTAB AND "
        "L.CONTACTB = BC.CONTACTB WHERE BC.CODIGOCONTABANCARIA = :pConta AND L.DATALCTOBANC >= :pDesde AND "
        "L.DATALCTOBANC < :pInicio",
        {fw::Variant(contaBancaria), fw::Variant(desde), fw::Variant(inicio_)});
    const auto movimento = rs->Valor(0, 0).IsNull() ? fw::Decimal() : rs->Valor(0, 0).AsDecimal();
    return CentavosSaldo(implantado + movimento);
}

void TVornGerenteSaldo::ProcessarSaldos(fw::Conexao& con, std::int64_t contaBancaria, fw::Data fimParametro,
                                        fw::TnControleMensagem& mensagens) {
    if (deveValidar_) {
        const auto rs = con.ExecuteQuery(
            "SELECT DATASALDO, VALOR FROM BANCOCONTASALDO WHERE CODIGOCONTABANCARIA = :pConta",
            {fw::Variant(contaBancaria)});
        const bool existe = rs->RecordCount() > 0;
        const auto dataGravada = existe ? rs->Valor(0, 0).AsData() : fw::Data();
        const bool mover = !existe || dataGravada > inicio_;
        const auto data = mover ? inicio_ : dataGravada;
        const auto valor = mover ? saldoInicial_ : rs->Valor(0, 1).AsDecimal();
        const auto anterior = SaldoAnterior(con, contaBancaria, data, valor);
        if (existe && anterior != CentavosSaldo(saldoInicial_)) {
            mensagens.AddAviso(fmt::format(
                "O saldo inicial calculado a partir dos dados recebidos ({}) difere do saldo calculado pelo "
                "sistema ({}). Caso não deseje validar esse saldo, acesse a rotina Configurações e defina o "
                "parâmetro Efetuar Validação dos Saldos como Não e importe novamente! ",
                FormatadoSaldo(saldoInicial_), FormatadoSaldo(anterior)));
            throw fw::EnLinkDM(fmt::format("Para ajustar esse saldo inicial, acesse {} e corrija a data e o "
                                           "valor do saldo da conta bancária.",
                                           msg_conferencia::kMenuSaldoInicialBancario),
                               "TVornDMBANCOCONTA", fw::ModoLink::Filtrar,
                               "T_T.CODIGOCONTABANCARIA=" + std::to_string(contaBancaria));
        }
        const auto calculado = CentavosSaldo(anterior + debitos_ - creditos_);
        if (calculado != CentavosSaldo(saldoFinal_))
            throw fw::ENError(fmt::format(
                "O saldo final ({}) difere do calculado pelo sistema ({}). Verifique o saldo inicial, "
                "débitos e "
                "créditos. Para ignorar essa validação, desative a opção Efetuar Validação dos Saldos em "
                "Configurações e reimporte!",
                FormatadoSaldo(saldoFinal_), FormatadoSaldo(calculado)));
        if (!existe)
            con.ExecuteDirect("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES "
                              "(:pConta, :pData, :pValor)",
                              {fw::Variant(contaBancaria), fw::Variant(data), fw::Variant(valor)});
        else if (mover)
            con.ExecuteDirect("UPDATE BANCOCONTASALDO SET DATASALDO = :pData, VALOR = :pValor WHERE "
                              "CODIGOCONTABANCARIA = :pConta",
                              {fw::Variant(data), fw::Variant(valor), fw::Variant(contaBancaria)});
    }
    if (!(fim_ == dataSaldo_ && fim_ == fimParametro && !saldoFinal_.IsZero()))
        mensagens.AddInformacao(
            "A opção Efetuar a validação dos saldos está habilitada, mas não foi realizada. Isso pode "
            "ocorrer "
            "devido à ausência de informações necessárias ou datas incompatíveis com os dados recebidos!");
}

} // namespace vorn

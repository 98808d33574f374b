T1
X1.